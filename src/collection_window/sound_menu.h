#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace platterix {

class MediaPlayer;
class ProgramConfig;
class RoomsDialog;

// The Mode menu's "Sound Output" submenu ("Automatic", "All rooms (Snapcast)" and the devices
// the player reports, the one in use ticked), its "Even Loudness" item and "Rooms...". Both
// choices are remembered in the program's configuration and handed to the player at once (when it exists; otherwise it
// reads them when it is made).
class SoundMenu : public QObject {
    Q_OBJECT
public:
    // `player` gives the jukebox screen's player, or null before the screen exists.
    SoundMenu(QMenu& modeMenu, ProgramConfig& config, std::function<MediaPlayer*()> player,
              QObject* parent = nullptr);

    QMenu* outputMenu() const { return output_; }
    QAction* evenLoudnessItem() const { return evenLoudness_; }
    QAction* roomsItem() const { return rooms_; }

    // What the items do.
    void chooseOutput(const QString& device);
    void setEvenLoudness(bool on);
    // "Rooms...": the rooms of the all-rooms server (one dialog, shown again if open).
    RoomsDialog* showRooms();
    // Lists the devices anew (the submenu does this each time it opens).
    void fillOutputs();

private:
    ProgramConfig& config_;
    std::function<MediaPlayer*()> player_;
    QMenu* output_ = nullptr;
    QAction* evenLoudness_ = nullptr;
    QAction* rooms_ = nullptr;
    QPointer<RoomsDialog> rooms_dialog_;
};

}  // namespace platterix
