#pragma once

#include "history/play_record.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>
#include <memory>

namespace platterix {

class HistoryWorker;

// The play history as the program's windows use it: every call returns at once and the
// database work runs in order on a thread of its own, so a slow disk never holds the screen.
// Answers come back as signals on the caller's thread.
class PlayHistory : public QObject {
    Q_OBJECT
public:
    // $XDG_DATA_HOME/platterix/history.sqlite (~/.local/share/... when unset).
    static QString defaultPath();

    explicit PlayHistory(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~PlayHistory() override;  // waits for the work asked for so far

    const QString& path() const { return path_; }

    // A song began to sound; the one before (if any) ended at the same moment unless
    // playEnded said so before.
    void playStarted(const PlayStart& play);
    // The song that sounded last ended at `endedMs`.
    void playEnded(std::int64_t endedMs);
    void clear();

    // Answered by mostPlayedReady / recentReady.
    void askMostPlayed(const HistoryPeriod& period, int limit);
    void askRecent(std::int64_t sinceMs, int limit);

    // Waits until the work asked for so far is done (tests, and closing).
    void waitForWork();

signals:
    void mostPlayedReady(const platterix::MostPlayed& result);
    void recentReady(const QList<platterix::RecentPlay>& plays);
    void cleared();
    // The database could not be opened (it is tried again now and then), or a file was set
    // aside (why).
    void problem(const QString& why);
    // It opens again after a problem.
    void recovered();

private:
    QString path_;
    QThread thread_;
    HistoryWorker* worker_ = nullptr;  // lives on thread_, deleted there
};

}  // namespace platterix
