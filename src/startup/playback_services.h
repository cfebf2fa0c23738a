#pragma once

#include "history/play_history.h"
#include "platform/media_controls.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace platterix {

class JukeboxWindow;
class MostPlayedDialog;
class MprisService;
class PlayerWindow;
struct JukeboxContext;

// What the jukebox does around the songs it plays: the play history (and the Most Played
// window), random play's memory of what played lately (kept across runs through the
// history), and the desktop's media controls (MPRIS).
class PlaybackServices : public QObject, public MediaControlsTarget {
    Q_OBJECT
public:
    // `locked` says whether the screen keeps visitors on it right now.
    PlaybackServices(JukeboxContext& context, JukeboxWindow& screen, PlayerWindow& player,
                     std::function<bool()> locked, QObject* parent = nullptr);
    ~PlaybackServices() override;

    PlayHistory& history() { return history_; }
    MprisService* mpris() { return mpris_.get(); }
    // Opens (or brings forward) the Most Played window.
    MostPlayedDialog& showMostPlayed();

    // MediaControlsTarget
    NowPlayingInfo nowPlaying() const override;
    bool paused() const override;
    double volume() const override;
    std::int64_t positionUs() const override;
    bool controlsRefused() const override;
    void next() override;
    void setPaused(bool paused) override;
    void setVolume(double volume) override;

private:
    void songStarted(const QString& path, const QString& title, int album, bool chosen);
    void songEnded();
    void refreshControls();

    JukeboxContext& context_;
    JukeboxWindow& screen_;
    PlayerWindow& player_;
    std::function<bool()> locked_;
    PlayHistory history_;
    NowPlayingInfo now_;
    std::unique_ptr<MprisService> mpris_;
    QTimer controlsTick_;  // the lock's changes reach the desktop's controls within a second
    QPointer<MostPlayedDialog> mostPlayed_;
};

}  // namespace platterix
