#pragma once

#include "settings/playback_config.h"

#include <QObject>

class QAction;
class QMenu;

namespace platterix {

class ProgramConfig;

// The Mode menu's playback items: "No Repeat in Random Play" (how long a song that played is
// kept out of random play; remembered in the program's configuration) and "Most Played...".
class PlaybackMenu : public QObject {
    Q_OBJECT
public:
    PlaybackMenu(QMenu& modeMenu, ProgramConfig& config, QObject* parent = nullptr);

    QMenu* noRepeatMenu() const { return noRepeat_; }
    QAction* mostPlayedItem() const { return mostPlayed_; }

    // What the items do.
    void chooseNoRepeat(const NoRepeatRule& rule);

signals:
    void noRepeatRuleChanged(const platterix::NoRepeatRule& rule);
    void mostPlayedRequested();

private:
    void fillNoRepeat();

    ProgramConfig& config_;
    QMenu* noRepeat_ = nullptr;
    QAction* mostPlayed_ = nullptr;
};

}  // namespace platterix
