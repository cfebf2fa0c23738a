/*
 * Checks the play-history store end to end against a real SQLite file in a temporary folder. It
 * covers counting plays per song and album over periods, pruning to a year, clearing, setting
 * unreadable files aside, leaving a file alone when the disk refuses writes, and surviving kills
 * in the middle of writing. Plays are built by Play from two numbers, so the expected titles and
 * paths can be recomputed; their times are relative to the real clock because the store prunes
 * against it. One test rewrites a file into an older layout with direct SQL and reopens it, and
 * another starts a separate writer process and kills it. The CSV, period and time-text helpers are
 * checked on their own.
 */
#include "history/history_store.h"
#include "history/most_played.h"
#include "history/play_history.h"
#include "support/write_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace platterix {
namespace {

// One day in milliseconds: 86,400,000.
constexpr std::int64_t kDay = 24LL * 3600 * 1000;
// Plays of today: the store keeps a year back from the real clock.
const std::int64_t kNow = QDateTime::currentMSecsSinceEpoch();

// Song 5 of album 2 gives the path c:\m\2\5.flac, the title Song 5, the album Album 2 and the
// playlist c:\m\2.m3u. The chosen flag defaults to false.
PlayStart Play(std::int64_t at, int song, int album, bool chosen = false) {
    return {at, QStringLiteral("c:\\m\\%1\\%2.flac").arg(album).arg(song),
            QStringLiteral("Song %1").arg(song), QStringLiteral("Album %1").arg(album),
            QStringLiteral("c:\\m\\%1.m3u").arg(album), chosen};
}

class HistoryStoreTest : public ::testing::Test {
protected:
    // The data/platterix folders do not exist when a test starts, so each store here is opened
    // where its folders are missing.
    QString path() const { return dir.path() + QStringLiteral("/data/platterix/history.sqlite"); }
    QTemporaryDir dir;
};

TEST_F(HistoryStoreTest, MostPlayedCountsSongsAndAlbumsOfThePeriodOnly) {
    HistoryStore store(path());
    ASSERT_TRUE(store.isOpen()) << store.error().toStdString();
    // Song 1 of Album 1 three times, song 2 of Album 2 twice (once long ago), song 3 once.
    for (const auto& [at, song, album] : std::vector<std::tuple<std::int64_t, int, int>>{
             {kNow - 3 * kDay, 1, 1}, {kNow - 2 * kDay, 1, 1}, {kNow - kDay, 1, 1},
             {kNow - 40 * kDay, 2, 2}, {kNow - kDay, 2, 2}, {kNow - 1000, 3, 1}}) {
        const auto row = store.recordStart(Play(at, song, album));
        ASSERT_TRUE(row.has_value());
        ASSERT_TRUE(store.recordEnd(*row, 60000));
    }
    // The week leaves out the play from 40 days back. Song 1 has 3 plays for 3 × 60000 = 180000
    // ms. Album 1 gathers songs 1 and 3 for 4 plays, and Album 2 has only one.
    const MostPlayed week = store.mostPlayed({kNow - 7 * kDay, kNow}, 10);
    ASSERT_FALSE(week.failed);
    ASSERT_EQ(week.songs.size(), 3);
    EXPECT_EQ(week.songs[0].title, "Song 1");
    EXPECT_EQ(week.songs[0].plays, 3);
    EXPECT_EQ(week.songs[0].playedMs, 180000);
    EXPECT_EQ(week.songs[1].plays, 1) << "the play 40 days ago is outside";
    ASSERT_EQ(week.albums.size(), 2);
    EXPECT_EQ(week.albums[0].title, "Album 1");
    EXPECT_EQ(week.albums[0].plays, 4);
    EXPECT_EQ(store.mostPlayed({kNow - 7 * kDay, kNow}, 1).songs.size(), 1) << "the limit";
    // A window that starts at kNow holds none of the plays, since every play here starts before
    // kNow.
    EXPECT_TRUE(store.mostPlayed({kNow, kNow + kDay}, 10).songs.isEmpty());

    // Counting from two days back gives four plays: the one at exactly kNow - 2 days (so the start
    // is inclusive), the two at kNow - 1 day, and song 3. The last entry in the list must be song
    // 3, the newest.
    const QList<RecentPlay> recent = store.recent(kNow - 2 * kDay, 10);
    ASSERT_EQ(recent.size(), 4);
    EXPECT_EQ(recent.back().path, Play(0, 3, 1).path) << "oldest first";
}

// Every period, short or long, counts exactly what a plain count of its plays gives, after
// plays came, ended, were pruned and after a file of the version without kept totals is opened.
TEST_F(HistoryStoreTest, EveryPeriodCountsWhatAPlainCountGives) {
    // The model of each play the store should count: its start, its song, and the milliseconds it
    // counts as played, which is 0 for a play that never ended.
    struct Kept {
        std::int64_t at;
        int song;
        std::int64_t playedMs;
    };
    std::vector<Kept> plays;
    // A fixed seed keeps the random plays the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Compares the store's song counts for each period with counts computed from the model. A play
    // falls in a period when its start is at or after fromMs and before toMs.
    const auto check = [&](HistoryStore& store, const char* when) {
        SCOPED_TRACE(when);
        const std::pair<const char*, HistoryPeriod> periods[] = {
            {"today", {kNow - kDay / 2, kNow + 1}},
            {"a week", {kNow - 7 * kDay, kNow + 1}},
            {"the year", {kNow - 365 * kDay, kNow + 1}},
            {"everything", {0, kNow + kDay}},
            {"a long stretch in the middle", {kNow - 300 * kDay, kNow - 100 * kDay}},
            {"the future", {kNow + kDay, kNow + 400 * kDay}},
        };
        for (const auto& [name, period] : periods) {
            SCOPED_TRACE(name);
            std::map<QString, std::pair<int, std::int64_t>> expected;
            for (const Kept& play : plays) {
                if (play.at < period.fromMs || play.at >= period.toMs) continue;
                // Play(0, song, 0).title rebuilds the title the store was given, which depends
                // only on the song number.
                auto& [n, t] = expected[Play(0, play.song, 0).title];
                ++n;
                t += play.playedMs;
            }
            const MostPlayed result = store.mostPlayed(period, HistoryStore::kMaxListed);
            ASSERT_FALSE(result.failed);
            std::map<QString, std::pair<int, std::int64_t>> counted;
            for (const PlayCount& line : result.songs) counted[line.title] = {line.plays, line.playedMs};
            EXPECT_EQ(counted, expected);
            for (int i = 1; i < result.songs.size(); ++i) {
                EXPECT_GE(result.songs[i - 1].plays, result.songs[i].plays) << "most played first";
            }
        }
    };
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.isOpen()) << store.error().toStdString();
        // Starts reach up to 400 days back, so some plays fall outside the kept year and the prune
        // has to remove them.
        std::uniform_int_distribution<std::int64_t> ago(0, 400 * kDay);
        for (int i = 0; i < 400; ++i) {  // fewer than the starts between two prunes
            // Songs are numbered 0 to 39, the album is song % 5, and the played time is under
            // 300000 ms.
            const Kept play{kNow - ago(random), int(random() % 40), std::int64_t(random() % 300000)};
            const auto row = store.recordStart(Play(play.at, play.song, play.song % 5));
            ASSERT_TRUE(row.has_value());
            if (i % 4 == 0) {  // never ended
                // A play that never ended still counts as a play, with no played time.
                plays.push_back({play.at, play.song, 0});
                continue;
            }
            ASSERT_TRUE(store.recordEnd(*row, play.playedMs));
            plays.push_back(play);
        }
        check(store, "as written");
        store.prune(kNow);
        // The model drops the same plays the store is expected to prune: those that started before
        // kNow - kKeptMs.
        std::erase_if(plays, [](const Kept& play) { return play.at < kNow - HistoryStore::kKeptMs; });
        ASSERT_EQ(store.count(), int(plays.size()));
        check(store, "pruned");
    }
    {
        // The file as the version before kept totals left it, with plays it added since.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Drops the triggers and totals tables and sets user_version back to 0. It then doubles
        // every play with a copy started 1 ms later with 1000 ms played, so the reopened store
        // must also count rows that no trigger ever saw.
        for (const char* statement :
             {"DROP TRIGGER plays_counted", "DROP TRIGGER plays_timed", "DROP TRIGGER plays_uncounted",
              "DROP TABLE song_totals", "DROP TABLE album_totals", "PRAGMA user_version = 0",
              "CREATE INDEX plays_by_song ON plays(song, started_ms, played_ms)",
              "INSERT INTO plays (started_ms, song, album, chosen, played_ms) "
              "SELECT started_ms + 1, song, album, chosen, 1000 FROM plays"}) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
        }
        // The query and the connection are released before removeDatabase. Qt warns when a
        // connection that is still in use is removed.
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    const std::vector<Kept> before = plays;
    // The model gets the same doubling as the INSERT above.
    for (const Kept& play : before) plays.push_back({play.at + 1, play.song, 1000});
    HistoryStore reopened(path());
    ASSERT_TRUE(reopened.isOpen()) << reopened.error().toStdString();
    check(reopened, "an older file");
    // After clearing, every period must come back empty.
    ASSERT_TRUE(reopened.clear());
    plays.clear();
    check(reopened, "cleared");
}

TEST_F(HistoryStoreTest, TitlesAreDataNeverQueryText) {
    HistoryStore store(path());
    PlayStart play = Play(kNow, 1, 1);
    // The title looks like SQL statement text and the path holds both kinds of quote. Both must
    // come back unchanged, and the plays table must still exist for the query to answer at all.
    play.title = QStringLiteral("x'); DROP TABLE plays; --");
    play.path = QStringLiteral("c:\\m\\it's \"quoted\".flac");
    ASSERT_TRUE(store.recordStart(play));
    const MostPlayed result = store.mostPlayed({0, kNow + 1}, 10);
    ASSERT_EQ(result.songs.size(), 1);
    EXPECT_EQ(result.songs[0].title, play.title);
    EXPECT_EQ(result.songs[0].key, play.path);
}

TEST_F(HistoryStoreTest, KeepsAYearAtMostAndClearsOnRequest) {
    {
        HistoryStore store(path());
        // Plays at 400, 300 and 0 days back: pruning at kNow keeps two, so the kept span ends
        // somewhere between 300 and 400 days back.
        ASSERT_TRUE(store.recordStart(Play(kNow - 400 * kDay, 1, 1)));
        ASSERT_TRUE(store.recordStart(Play(kNow - 300 * kDay, 2, 1)));
        ASSERT_TRUE(store.recordStart(Play(kNow, 3, 1)));
        store.prune(kNow);
        EXPECT_EQ(store.count(), 2);
        ASSERT_TRUE(store.clear());
        EXPECT_EQ(store.count(), 0);
        ASSERT_TRUE(store.recordStart(Play(kNow, 3, 1)));
    }
    HistoryStore again(path());
    EXPECT_EQ(again.count(), 1) << "kept across a restart";
    // The history file must not be readable by its group or by others.
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(HistoryStoreTest, AnUnreadableFileIsSetAsideWholeAndANewOneBegun) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a database", QByteArray("just some text\n").repeated(100)},
        {"a database's header, then rubbish",
         QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so the set-aside file from the previous case
        // cannot be mistaken for this one.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        HistoryStore store(path());
        ASSERT_TRUE(store.isOpen()) << store.error().toStdString();
        ASSERT_FALSE(store.setAside().isEmpty());
        QFile aside(store.setAside());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The set-aside copy must hold exactly the bytes that were written, so nothing was changed
        // in place. The store must then take new plays in a fresh database.
        EXPECT_EQ(aside.readAll(), c.bytes);
        EXPECT_TRUE(store.recordStart(Play(kNow, 1, 1)));
    }
}

// A disk that refuses writes is no damaged file: the history stays as it is, for later.
TEST_F(HistoryStoreTest, AFullDiskNeverSetsTheHistoryAside) {
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.recordStart(Play(kNow, 1, 1)));
    }
    // Only the main database file is left, with no sidecar files beside it.
    QFile::remove(path() + QStringLiteral("-shm"));
    QFile::remove(path() + QStringLiteral("-wal"));
    QFile before(path());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    // Writes fail inside this call. The store must not take a failed write for a damaged file, so
    // nothing is set aside.
    testing::WithFileSizeLimit(4, [&] {
        HistoryStore store(path());
        EXPECT_TRUE(store.setAside().isEmpty());
        store.recordStart(Play(kNow, 2, 1));
        return 0;
    });
    EXPECT_TRUE(QDir(QFileInfo(path()).absolutePath())
                    .entryList({QStringLiteral("*.unreadable-*")})
                    .isEmpty());
    HistoryStore again(path());
    ASSERT_TRUE(again.isOpen());
    // At least the first play survives, whether or not the second one was written.
    EXPECT_GE(again.count(), 1);
    EXPECT_EQ(again.integrity(), "ok");
}

TEST(MostPlayedText, CsvQuotesAndDisarmsFormulas) {
    const struct {
        QString text;
        QString field;
    } cases[] = {
        {"plain", "plain"},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    // Fields holding a comma, a quote or a newline are quoted, with inner quotes doubled. A field
    // starting with =, + or - gets a leading apostrophe, inside the quotes when it also needs
    // quoting, as the HYPERLINK row shows.
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text.toStdString();

    MostPlayed result;
    result.songs = {{"c:\\a.flac", "A, song", "Album", 3, 125000}};
    result.albums = {{"c:\\a.m3u", "Album", "", 3, 125000}};
    // Played seconds are playedMs / 1000, so 125000 gives 125. The album's empty third field gives
    // an empty column, and each line ends in CRLF.
    EXPECT_EQ(MostPlayedCsv(result),
              "list,rank,title,album,plays,played seconds,path\r\n"
              "song,1,\"A, song\",Album,3,125,c:\\a.flac\r\n"
              "album,1,Album,,3,125,c:\\a.m3u\r\n");
}

TEST(MostPlayedText, PeriodsStartAtLocalMidnight) {
    // With a UTC time, local midnight is UTC midnight. Today runs from 00:00 on 10 March to one ms
    // past now, and seven days back starts at 00:00 on 3 March.
    const QDateTime now(QDate(2025, 3, 10), QTime(15, 30), QTimeZone::utc());
    const HistoryPeriod today = PeriodEnding(now, 0);
    EXPECT_EQ(today.fromMs, QDateTime(QDate(2025, 3, 10), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(today.toMs, now.toMSecsSinceEpoch() + 1);
    EXPECT_EQ(PeriodEnding(now, 7).fromMs,
              QDateTime(QDate(2025, 3, 3), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(PlayedTimeText(125000), "2:05");
    // Below an hour the text is m:ss, and from an hour up it is h:mm:ss: 3725000 ms is 1 h 2 min 5
    // s.
    EXPECT_EQ(PlayedTimeText(3725000), "1:02:05");
}

// The real PlayHistory: its answers come back on the caller's thread.
TEST_F(HistoryStoreTest, PlayHistoryWritesOnItsThreadAndAnswers) {
    PlayHistory history(path());
    history.playStarted(Play(kNow, 1, 1, true));
    // The first play ends 5000 ms after it started. The second is started but never ended, so it
    // adds a play with no played time.
    history.playEnded(kNow + 5000);
    history.playStarted(Play(kNow + 6000, 1, 1));
    QSignalSpy ready(&history, &PlayHistory::mostPlayedReady);
    history.askMostPlayed({0, kNow + kDay}, 10);
    // The answer arrives later through the signal, so the spy runs the event loop for up to 10 s.
    ASSERT_TRUE(ready.wait(10000));
    const auto result = ready.at(0).at(0).value<MostPlayed>();
    ASSERT_EQ(result.songs.size(), 1);
    EXPECT_EQ(result.songs[0].plays, 2);
    EXPECT_EQ(result.songs[0].playedMs, 5000) << "the second play has not ended";
}

// Killed at random moments while it writes: the database is whole every time, and no play
// that was committed before a kill is lost.
TEST_F(HistoryStoreTest, KilledWhileWritingNeverLeavesItDamaged) {
    std::mt19937 random(12345);
    int before = 0;
    // Each round starts the writer on the same file and waits for its first line, which comes only
    // after a play was committed. It then kills the writer after 0 to 149 ms.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(PLATTERIX_HISTORY_WRITER), {path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << "the writer never wrote";
        QTest::qWait(int(random() % 150));
        writer.kill();
        writer.waitForFinished(10000);

        HistoryStore store(path());
        ASSERT_TRUE(store.isOpen()) << store.error().toStdString();
        // An empty set-aside name means the store found the file readable and did not move it.
        EXPECT_TRUE(store.setAside().isEmpty()) << "it was whole";
        EXPECT_EQ(store.integrity(), "ok");
        const int count = store.count();
        EXPECT_GT(count, before) << "each run committed its first play at least";
        before = count;
    }
}

}  // namespace
}  // namespace platterix

int main(int argc, char** argv) {
    // The Qt application object exists before the tests run, because PlayHistory answers through
    // the event loop that QSignalSpy::wait runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
