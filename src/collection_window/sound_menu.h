#pragma once

#include "platform/sound_choices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace platterix {

class AllRoomsDialog;
class LocalSpeakers;
class MediaPlayer;
class OperatorNotices;
class ProgramConfig;
class RoomsDialog;
class SnapcastControl;

// The Mode menu's "Sound Output" submenu ("Automatic", "All rooms (Snapcast)" and the devices
// the player reports, the one in use ticked), its "Even Loudness" item, "Rooms..." and "All
// Rooms Settings...". The choices are remembered in the program's configuration and handed to
// the player at once (when it exists; otherwise it reads them when it is made). While all
// rooms play, this machine's snapclient is muted or unmuted as the settings say, and a
// missing one is told in the operator's notices.
class SoundMenu : public QObject {
    Q_OBJECT
public:
    // `player` gives the jukebox screen's player, or null before the screen exists.
    SoundMenu(QMenu& modeMenu, ProgramConfig& config, std::function<MediaPlayer*()> player,
              QObject* parent = nullptr);

    QMenu* outputMenu() const { return output_; }
    QAction* evenLoudnessItem() const { return evenLoudness_; }
    QAction* roomsItem() const { return rooms_; }
    QAction* allRoomsSettingsItem() const { return allRoomsSettings_; }
    ~SoundMenu() override;

    // Asked before the settings dialog opens (the lock password); true lets it open.
    void setOperatorCheck(std::function<bool()> check) { operatorCheck_ = std::move(check); }
    void setNotices(OperatorNotices* notices);

    // What the items do.
    void chooseOutput(const QString& device);
    void setEvenLoudness(bool on);
    // "Rooms...": the rooms of the all-rooms server (one dialog, shown again if open).
    RoomsDialog* showRooms();
    // "All Rooms Settings...": opened (window-modal) once the operator check passes; null
    // when it does not. OK keeps and applies the settings.
    AllRoomsDialog* showAllRoomsSettings();
    void applyAllRooms(const SnapcastTarget& target, bool localSpeakers);
    // Lists the devices anew (the submenu does this each time it opens).
    void fillOutputs();
    // This machine's speakers while all rooms play; null otherwise.
    LocalSpeakers* localSpeakers() const { return speakers_.get(); }

private:
    ProgramConfig& config_;
    std::function<MediaPlayer*()> player_;
    QMenu* output_ = nullptr;
    QAction* evenLoudness_ = nullptr;
    QAction* rooms_ = nullptr;
    QAction* allRoomsSettings_ = nullptr;
    QPointer<RoomsDialog> rooms_dialog_;
    QPointer<AllRoomsDialog> allRoomsDialog_;
    std::function<bool()> operatorCheck_;
    OperatorNotices* notices_ = nullptr;
    // Follows the configuration: a connection of its own to the server while all rooms play.
    void watchLocalSpeakers();
    void showSpeakersProblem(const QString& problem);
    std::unique_ptr<SnapcastControl> speakersControl_;
    SnapcastTarget speakersTarget_;
    std::unique_ptr<LocalSpeakers> speakers_;
};

}  // namespace platterix
