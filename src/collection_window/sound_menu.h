#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace platterix {

class MediaPlayer;
class ProgramConfig;

// The Mode menu's "Sound Output" submenu ("Automatic" and the devices the player reports, the
// one in use ticked) and its "Even Loudness" item. Both choices are remembered in the
// program's configuration and handed to the player at once (when it exists; otherwise it
// reads them when it is made).
class SoundMenu : public QObject {
    Q_OBJECT
public:
    // `player` gives the jukebox screen's player, or null before the screen exists.
    SoundMenu(QMenu& modeMenu, ProgramConfig& config, std::function<MediaPlayer*()> player,
              QObject* parent = nullptr);

    QMenu* outputMenu() const { return output_; }
    QAction* evenLoudnessItem() const { return evenLoudness_; }

    // What the items do.
    void chooseOutput(const QString& device);
    void setEvenLoudness(bool on);
    // Lists the devices anew (the submenu does this each time it opens).
    void fillOutputs();

private:
    ProgramConfig& config_;
    std::function<MediaPlayer*()> player_;
    QMenu* output_ = nullptr;
    QAction* evenLoudness_ = nullptr;
};

}  // namespace platterix
