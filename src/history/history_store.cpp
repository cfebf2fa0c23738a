#include "history/history_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace platterix {
namespace {

// Every statement is fixed text; values are always bound, never pasted into it.
// Songs and Albums are stored once each and plays refer to them by number, so that counting
// a year of plays groups small integers, not paths.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS songs ("
    " id INTEGER PRIMARY KEY,"
    " path TEXT NOT NULL UNIQUE,"
    " title TEXT NOT NULL,"
    " album TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS albums ("
    " id INTEGER PRIMARY KEY,"
    " path TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS plays ("
    " id INTEGER PRIMARY KEY,"
    " started_ms INTEGER NOT NULL,"
    " song INTEGER NOT NULL REFERENCES songs(id),"
    " album INTEGER NOT NULL REFERENCES albums(id),"
    " chosen INTEGER NOT NULL,"
    " played_ms INTEGER NOT NULL DEFAULT 0)",
    // Covering: a period's plays are counted from this index alone.
    "CREATE INDEX IF NOT EXISTS plays_by_start ON plays(started_ms, song, album, played_ms)",
    // Every song's and Album's plays counted ahead, kept by the database itself as plays come,
    // get their time and go: a long period is then counted as these totals less the plays
    // outside it, not by reading a year of plays.
    "CREATE TABLE IF NOT EXISTS song_totals ("
    " song INTEGER PRIMARY KEY, n INTEGER NOT NULL, t INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS album_totals ("
    " album INTEGER PRIMARY KEY, n INTEGER NOT NULL, t INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS plays_counted AFTER INSERT ON plays BEGIN"
    " INSERT INTO song_totals VALUES (new.song, 1, new.played_ms)"
    "  ON CONFLICT (song) DO UPDATE SET n = n + 1, t = t + excluded.t;"
    " INSERT INTO album_totals VALUES (new.album, 1, new.played_ms)"
    "  ON CONFLICT (album) DO UPDATE SET n = n + 1, t = t + excluded.t;"
    " END",
    "CREATE TRIGGER IF NOT EXISTS plays_timed AFTER UPDATE OF played_ms ON plays BEGIN"
    " UPDATE song_totals SET t = t + new.played_ms - old.played_ms WHERE song = new.song;"
    " UPDATE album_totals SET t = t + new.played_ms - old.played_ms WHERE album = new.album;"
    " END",
    "CREATE TRIGGER IF NOT EXISTS plays_uncounted AFTER DELETE ON plays BEGIN"
    " UPDATE song_totals SET n = n - 1, t = t - old.played_ms WHERE song = old.song;"
    " DELETE FROM song_totals WHERE song = old.song AND n <= 0;"
    " UPDATE album_totals SET n = n - 1, t = t - old.played_ms WHERE album = old.album;"
    " DELETE FROM album_totals WHERE album = old.album AND n <= 0;"
    " END",
};

// A file written before the totals were kept gets them counted once (schema version 1); the
// indexes that counted long periods before are no longer needed.
const char* const kToVersion1[] = {
    "DROP INDEX IF EXISTS plays_by_song",
    "DROP INDEX IF EXISTS plays_by_album",
    "DELETE FROM song_totals",
    "DELETE FROM album_totals",
    "INSERT INTO song_totals SELECT song, COUNT(*), SUM(played_ms) FROM plays GROUP BY song",
    "INSERT INTO album_totals SELECT album, COUNT(*), SUM(played_ms) FROM plays GROUP BY album",
    "PRAGMA user_version = 1",
};

constexpr std::int64_t kLongPeriodMs = 31LL * 24 * 3600 * 1000;

// The two "most played" lists: what a play is counted by, where its names are.
struct TopList {
    bool songs;
    const char* column;  // of plays
    const char* totals;  // its table of totals
    const char* names;   // the table of names, joined as n
    const char* listed;  // its columns listed: key, title, Album
};
constexpr TopList kTopLists[] = {
    {true, "song", "song_totals", "songs n ON n.id = top.song", "n.path, n.title, n.album"},
    {false, "album", "album_totals", "albums n ON n.id = top.album", "n.path, n.name, ''"},
};

// Fixed text only: nothing from outside ever becomes part of a statement. Both forms take the
// period's start, its end and the limit, in that order. A short period counts its plays by
// time; a long one takes the totals less the plays before and after it.
QString TopStatement(const TopList& list, bool longPeriod) {
    const QString counted =
        longPeriod
            ? QStringLiteral(
                  "SELECT k.%C AS %C, k.n - COALESCE(o.n, 0) AS n, k.t - COALESCE(o.t, 0) AS t "
                  "FROM %T k LEFT JOIN (SELECT %C, COUNT(*) AS n, SUM(played_ms) AS t FROM ("
                  "  SELECT %C, played_ms FROM plays INDEXED BY plays_by_start WHERE started_ms < ?"
                  "  UNION ALL"
                  "  SELECT %C, played_ms FROM plays INDEXED BY plays_by_start WHERE started_ms >= ?"
                  " ) GROUP BY %C) o ON o.%C = k.%C "
                  "WHERE k.n - COALESCE(o.n, 0) > 0")
            : QStringLiteral(
                  "SELECT %C, COUNT(*) AS n, SUM(played_ms) AS t FROM plays INDEXED BY plays_by_start "
                  "WHERE started_ms >= ? AND started_ms < ? GROUP BY %C");
    const QString column = QString::fromLatin1(list.column);
    return QStringLiteral("SELECT %1, top.n, top.t FROM (%2 ORDER BY n DESC, t DESC, %3 LIMIT ?) AS top "
                          "JOIN %4 ORDER BY top.n DESC, top.t DESC, n.path")
        .arg(QString::fromLatin1(list.listed),
             QString(counted).replace(QStringLiteral("%T"), QString::fromLatin1(list.totals))
                 .replace(QStringLiteral("%C"), column),
             column, QString::fromLatin1(list.names));
}

constexpr int kPruneEvery = 500;  // starts between two prunes (one at opening too)

QString NextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("platterix-history-%1").arg(counter.fetch_add(1));
}

}  // namespace

HistoryStore::HistoryStore(QString path) : path_(std::move(path)), connection_(NextConnectionName()) {
    // A file that is no history database is set aside whole and a new one begun; any other
    // failure (a full or read-only disk) leaves the file as it is.
    if (!openAt(false) && unreadable_ && QFileInfo::exists(path_)) openAt(true);
    if (open_) prune(QDateTime::currentMSecsSinceEpoch());
}

HistoryStore::~HistoryStore() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool HistoryStore::upgrade() {
    QSqlQuery version(db_);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        noteError(version.lastError());
        return false;
    }
    const int current = version.value(0).toInt();
    version.finish();  // an open statement would keep its table locked
    if (current >= 1) return true;
    if (!db_.transaction()) return false;
    for (const char* statement : kToVersion1) {
        if (!exec(QString::fromLatin1(statement))) {
            db_.rollback();
            return false;
        }
    }
    return db_.commit();
}

bool HistoryStore::exec(const QString& statement) {
    QSqlQuery query(db_);
    if (query.exec(statement)) return true;
    noteError(query.lastError());
    return false;
}

void HistoryStore::noteError(const QSqlError& error) {
    error_ = error.text();
    // SQLite's "damaged" and "not a database".
    const QString code = error.nativeErrorCode();
    unreadable_ = unreadable_ || code == u"11" || code == u"26";
}

bool HistoryStore::openAt(bool setAsideFirst) {
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
    }
    open_ = false;
    unreadable_ = false;
    if (setAsideFirst) {
        const QString aside = path_ + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
        if (!QFile::rename(path_, aside)) {
            error_ = QStringLiteral("cannot set aside %1").arg(path_);
            return false;
        }
        setAside_ = aside;
        // Its log files belong to it.
        for (const char* suffix : {"-wal", "-shm"}) {
            const QString part = path_ + QLatin1String(suffix);
            if (QFileInfo::exists(part)) QFile::rename(part, aside + QLatin1String(suffix));
        }
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(path_);
    if (!db_.open()) {
        error_ = db_.lastError().text();
        return false;
    }
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A file that is no database fails here already.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !exec(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !exec(QStringLiteral("PRAGMA busy_timeout=2000"))) {
        return false;
    }
    {
        QSqlQuery check(db_);
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()) {
            noteError(check.lastError());
            return false;
        }
        if (check.value(0).toString() != u"ok") {
            error_ = QStringLiteral("the history database is damaged");
            unreadable_ = true;
            return false;
        }
    }
    for (const char* statement : kSchema) {
        if (!exec(QString::fromLatin1(statement))) return false;
    }
    if (!upgrade()) return false;
    // A table of another shape under the same name is no history of ours.
    QSqlQuery probe(db_);
    if (!probe.exec(QStringLiteral(
            "SELECT p.id, p.started_ms, p.chosen, p.played_ms, s.path, s.title, s.album, "
            "a.path, a.name FROM plays p, songs s, albums a LIMIT 0"))) {
        error_ = probe.lastError().text();
        unreadable_ = true;  // a table of that name but not of this shape
        return false;
    }
    open_ = true;
    error_.clear();
    return true;
}

std::optional<std::int64_t> HistoryStore::idOf(const QString& statement,
                                               const QStringList& values) {
    QSqlQuery query(db_);
    query.prepare(statement);
    // Never NULL: a missing name is an empty one.
    for (const QString& value : values) query.addBindValue(value.isNull() ? QStringLiteral("") : value);
    if (!query.exec() || !query.next()) {
        noteError(query.lastError());
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

std::optional<std::int64_t> HistoryStore::recordStart(const PlayStart& play) {
    if (!open_) return std::nullopt;
    // The latest title and Album name of a path are the ones kept.
    const std::optional<std::int64_t> song = idOf(
        QStringLiteral("INSERT INTO songs (path, title, album) VALUES (?, ?, ?) "
                       "ON CONFLICT (path) DO UPDATE SET title = excluded.title, "
                       "album = excluded.album RETURNING id"),
        {play.path, play.title, play.album});
    const std::optional<std::int64_t> album = idOf(
        QStringLiteral("INSERT INTO albums (path, name) VALUES (?, ?) "
                       "ON CONFLICT (path) DO UPDATE SET name = excluded.name RETURNING id"),
        {play.albumPath, play.album});
    if (!song || !album) return std::nullopt;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral(
        "INSERT INTO plays (started_ms, song, album, chosen, played_ms) VALUES (?, ?, ?, ?, 0)"));
    query.addBindValue(QVariant::fromValue<qint64>(play.startedMs));
    query.addBindValue(QVariant::fromValue<qint64>(*song));
    query.addBindValue(QVariant::fromValue<qint64>(*album));
    query.addBindValue(play.chosen ? 1 : 0);
    if (!query.exec()) {
        noteError(query.lastError());
        return std::nullopt;
    }
    if (++sincePrune_ >= kPruneEvery) prune(play.startedMs);
    return query.lastInsertId().toLongLong();
}

bool HistoryStore::recordEnd(std::int64_t row, std::int64_t playedMs) {
    if (!open_) return false;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("UPDATE plays SET played_ms = ? WHERE id = ?"));
    query.addBindValue(QVariant::fromValue<qint64>(std::max<std::int64_t>(playedMs, 0)));
    query.addBindValue(QVariant::fromValue<qint64>(row));
    return query.exec();
}

bool HistoryStore::clear() {
    if (!open_) return false;
    // The totals first: the plays' trigger then finds nothing left to count down.
    const bool done = exec(QStringLiteral("DELETE FROM song_totals")) &&
                      exec(QStringLiteral("DELETE FROM album_totals")) &&
                      exec(QStringLiteral("DELETE FROM plays")) &&
                      exec(QStringLiteral("DELETE FROM songs")) &&
                      exec(QStringLiteral("DELETE FROM albums"));
    // The freed pages go back to the file system, not only to SQLite's free list.
    exec(QStringLiteral("VACUUM"));
    return done;
}

void HistoryStore::prune(std::int64_t nowMs) {
    if (!open_) return;
    sincePrune_ = 0;
    QSqlQuery old(db_);
    old.prepare(QStringLiteral("DELETE FROM plays WHERE started_ms < ?"));
    old.addBindValue(QVariant::fromValue<qint64>(nowMs - kKeptMs));
    old.exec();
    QSqlQuery many(db_);
    many.prepare(QStringLiteral(
        "DELETE FROM plays WHERE id <= (SELECT id FROM plays ORDER BY id DESC LIMIT 1 OFFSET ?)"));
    many.addBindValue(kMaxPlays);
    many.exec();
    // Songs and Albums no play refers to any more.
    exec(QStringLiteral("DELETE FROM songs WHERE id NOT IN (SELECT song FROM plays)"));
    exec(QStringLiteral("DELETE FROM albums WHERE id NOT IN (SELECT album FROM plays)"));
}

MostPlayed HistoryStore::mostPlayed(const HistoryPeriod& period, int limit) {
    MostPlayed result;
    result.period = period;
    if (!open_) {
        result.failed = true;
        return result;
    }
    limit = std::clamp(limit, 0, kMaxListed);
    const auto run = [&](const QString& statement, bool songs, QList<PlayCount>& into) {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        query.prepare(statement);
        query.addBindValue(QVariant::fromValue<qint64>(period.fromMs));
        query.addBindValue(QVariant::fromValue<qint64>(period.toMs));
        query.addBindValue(limit);
        if (!query.exec()) {
            result.failed = true;
            return;
        }
        while (query.next()) {
            PlayCount line;
            line.key = query.value(0).toString();
            line.title = query.value(1).toString();
            if (songs) line.album = query.value(2).toString();
            line.plays = query.value(3).toInt();
            line.playedMs = query.value(4).toLongLong();
            into.append(line);
        }
    };
    // Counted by number; names only for the lines listed. A short period reads its range by
    // time, a long one reads the totals and the few plays outside it.
    const bool longPeriod = period.toMs - period.fromMs > kLongPeriodMs;
    for (const TopList& list : kTopLists) {
        run(TopStatement(list, longPeriod), list.songs, list.songs ? result.songs : result.albums);
    }
    return result;
}

QList<RecentPlay> HistoryStore::recent(std::int64_t sinceMs, int limit) {
    QList<RecentPlay> plays;
    if (!open_) return plays;
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT s.path, p.started_ms FROM plays p JOIN songs s ON s.id = p.song "
        "WHERE p.started_ms >= ? ORDER BY p.id DESC LIMIT ?"));
    query.addBindValue(QVariant::fromValue<qint64>(sinceMs));
    query.addBindValue(std::max(limit, 0));
    if (!query.exec()) return plays;
    while (query.next()) plays.prepend({query.value(0).toString(), query.value(1).toLongLong()});
    return plays;
}

int HistoryStore::count() {
    if (!open_) return 0;
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM plays")) || !query.next()) return 0;
    return query.value(0).toInt();
}

QString HistoryStore::integrity() {
    if (!open_) return error_;
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")) || !query.next()) {
        return query.lastError().text();
    }
    return query.value(0).toString();
}

}  // namespace platterix
