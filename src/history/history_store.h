#pragma once

#include "history/play_record.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <cstdint>
#include <optional>

namespace platterix {

// The play history in one SQLite file (write-ahead log, so a kill or a power cut never leaves
// it damaged). Used on one thread only (a database connection belongs to the thread that
// opened it): PlayHistory runs it on a worker thread. Bounded: plays older than a year go, and
// so do the oldest beyond kMaxPlays.
class HistoryStore {
public:
    static constexpr std::int64_t kKeptMs = 366LL * 24 * 3600 * 1000;
    static constexpr int kMaxPlays = 1000000;
    static constexpr int kMaxListed = 1000;  // lines of one "most played" list

    // Opens (or makes) the database at `path`. A file that is no readable history database is set
    // aside beside it (".unreadable-<time>") and a new one begun: its plays are not lost.
    explicit HistoryStore(QString path);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    bool isOpen() const { return open_; }
    const QString& error() const { return error_; }
    // Where an unreadable file was put, empty when none was.
    const QString& setAside() const { return setAside_; }

    // Records a start; returns its row, to tell its end by.
    std::optional<std::int64_t> recordStart(const PlayStart& play);
    // How long the play of `row` sounded.
    bool recordEnd(std::int64_t row, std::int64_t playedMs);
    // Forgets every play.
    bool clear();
    // Drops what lies beyond the bounds, as of `nowMs`.
    void prune(std::int64_t nowMs);

    // The `limit` most played songs and Albums of `period` (at most kMaxListed each).
    MostPlayed mostPlayed(const HistoryPeriod& period, int limit);
    // The last `limit` plays since `sinceMs`, oldest first.
    QList<RecentPlay> recent(std::int64_t sinceMs, int limit);
    int count();
    // SQLite's own check of the file: "ok" when it is whole.
    QString integrity();

private:
    bool openAt(bool setAsideFirst);
    // Brings a file written by an earlier version to the current schema.
    bool upgrade();
    bool exec(const QString& statement);
    // The number of a song or Album by its path, added or renamed as needed.
    std::optional<std::int64_t> idOf(const QString& statement, const QStringList& values);
    void noteError(const QSqlError& error);

    QString path_;
    QString connection_;
    QSqlDatabase db_;
    bool open_ = false;
    QString error_;
    QString setAside_;
    int sincePrune_ = 0;
    bool unreadable_ = false;  // the last open failed on the file's content
};

}  // namespace platterix
