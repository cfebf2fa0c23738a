/*
 * Splits the play history across two threads. PlayHistory posts each call to the worker's thread
 * as a queued lambda, so calls run there in the order made. Answers are posted back to
 * PlayHistory's own thread as signals. The worker opens the store lazily and keeps the row of the
 * play still sounding, so a new start first closes the previous play at its own start time.
 */
#include "history/play_history.h"

#include "history/history_worker.h"

#include <QMetaObject>
#include <QStandardPaths>

#include <utility>

namespace platterix {

HistoryWorker::~HistoryWorker() = default;

HistoryStore& HistoryWorker::store() {
    // A disk that was full or read-only may have room again: tried once a minute at most.
    constexpr qint64 kRetryMs = 60000;
    // The store is made on first use. Later it is remade only while it is closed and a minute has
    // passed since the last try; until then, every call goes to the closed store.
    if (!store_ || (!store_->isOpen() && sinceTry_.elapsed() >= kRetryMs)) {
        store_.reset();  // its connection goes before the next one is made
        store_ = std::make_unique<HistoryStore>(path_);
        sinceTry_.start();
        if (!store_->isOpen()) {
            failed_ = true;
            emit problem(QStringLiteral("The play history cannot be kept (%1): %2")
                             .arg(path_, store_->error()));
            // The unopened store is still returned: its calls then do nothing and answer empty,
            // false or failed.
            return *store_;
        }
        // Only a store that failed before announces recovery; a first open that works emits
        // nothing.
        if (std::exchange(failed_, false)) emit recovered();
        if (!store_->setAside().isEmpty()) {
            emit problem(QStringLiteral("The play history could not be read; it was set aside "
                                        "as %1 and a new one begun")
                             .arg(store_->setAside()));
        }
    }
    return *store_;
}

void HistoryWorker::start(const PlayStart& play) {
    // Closes the previous play, if any, at this start's time; without one, end does nothing.
    end(play.startedMs);
    // If the start could not be recorded, openRow_ is empty and the matching end is skipped.
    openRow_ = store().recordStart(play);
    openStartedMs_ = play.startedMs;
}

void HistoryWorker::end(std::int64_t endedMs) {
    if (!openRow_) return;
    // The played time is the end minus the start: a start at 1000 and an end at 181000 give 180000
    // ms. A negative result is stored as 0.
    store().recordEnd(*openRow_, endedMs - openStartedMs_);
    openRow_.reset();
}

void HistoryWorker::clear() {
    // A play left open before the clear has no row to update afterwards, so it is dropped here.
    openRow_.reset();
    store().clear();
}

MostPlayed HistoryWorker::mostPlayed(const HistoryPeriod& period, int limit) {
    return store().mostPlayed(period, limit);
}

QList<RecentPlay> HistoryWorker::recent(std::int64_t sinceMs, int limit) {
    return store().recent(sinceMs, limit);
}

QString PlayHistory::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/platterix/history.sqlite");
}

PlayHistory::PlayHistory(const QString& path, QObject* parent) : QObject(parent), path_(path) {
    // Lets these types travel as arguments of queued signals.
    qRegisterMetaType<platterix::MostPlayed>();
    qRegisterMetaType<QList<platterix::RecentPlay>>();
    thread_.setObjectName(QStringLiteral("play history"));
    worker_ = new HistoryWorker(path_);
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread finishes.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &HistoryWorker::problem, this, &PlayHistory::problem, Qt::QueuedConnection);
    connect(worker_, &HistoryWorker::recovered, this, &PlayHistory::recovered,
            Qt::QueuedConnection);
    thread_.start(QThread::LowPriority);
}

PlayHistory::~PlayHistory() {
    thread_.quit();  // the work posted before runs first; then the worker goes with its thread
    thread_.wait();
}

void PlayHistory::playStarted(const PlayStart& play) {
    QMetaObject::invokeMethod(worker_, [worker = worker_, play] { worker->start(play); },
                              Qt::QueuedConnection);
}

void PlayHistory::playEnded(std::int64_t endedMs) {
    QMetaObject::invokeMethod(worker_, [worker = worker_, endedMs] { worker->end(endedMs); },
                              Qt::QueuedConnection);
}

void PlayHistory::clear() {
    QMetaObject::invokeMethod(
        worker_,
        [this, worker = worker_] {
            worker->clear();
            // Signals cleared on PlayHistory's thread whether or not the deletes succeeded.
            QMetaObject::invokeMethod(this, &PlayHistory::cleared, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PlayHistory::askMostPlayed(const HistoryPeriod& period, int limit) {
    QMetaObject::invokeMethod(
        worker_,
        [this, worker = worker_, period, limit] {
            const MostPlayed result = worker->mostPlayed(period, limit);
            // The result is copied into the lambda, so the signal is emitted on PlayHistory's
            // thread.
            QMetaObject::invokeMethod(
                this, [this, result] { emit mostPlayedReady(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PlayHistory::askRecent(std::int64_t sinceMs, int limit) {
    QMetaObject::invokeMethod(
        worker_,
        [this, worker = worker_, sinceMs, limit] {
            const QList<RecentPlay> plays = worker->recent(sinceMs, limit);
            QMetaObject::invokeMethod(
                this, [this, plays] { emit recentReady(plays); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PlayHistory::waitForWork() {
    // Returns only after every earlier queued call has run on the worker thread.
    QMetaObject::invokeMethod(worker_, [] {}, Qt::BlockingQueuedConnection);
}

}  // namespace platterix
