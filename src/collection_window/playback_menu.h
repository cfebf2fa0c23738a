#pragma once

#include "settings/playback_config.h"

#include <QObject>

class QAction;
class QMenu;

namespace platterix {

class ProgramConfig;

// The Mode menu's playback items: "No Repeat in Random Play" (how long a song that played is
// kept out of random play), "Crossfade" (off or 1 to 12 s; both remembered in the program's
// configuration) and "Most Played...".
class PlaybackMenu : public QObject {
    Q_OBJECT
public:
    PlaybackMenu(QMenu& modeMenu, ProgramConfig& config, QObject* parent = nullptr);

    QMenu* noRepeatMenu() const { return noRepeat_; }
    QMenu* crossfadeMenu() const { return crossfade_; }
    QAction* mostPlayedItem() const { return mostPlayed_; }

    // What the items do.
    void chooseNoRepeat(const NoRepeatRule& rule);
    void chooseCrossfade(int seconds);

signals:
    void noRepeatRuleChanged(const platterix::NoRepeatRule& rule);
    void crossfadeChanged(int seconds);  // 0: off
    void mostPlayedRequested();

private:
    void fillNoRepeat();
    void fillCrossfade();

    ProgramConfig& config_;
    QMenu* noRepeat_ = nullptr;
    QMenu* crossfade_ = nullptr;
    QAction* mostPlayed_ = nullptr;
};

}  // namespace platterix
