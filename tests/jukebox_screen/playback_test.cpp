#include "jukebox_screen/playback.h"

#include "recording_screen_effects.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace platterix {
namespace {

using testing::RecordingScreenEffects;

// Draws from a script, over and over.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> script = {0.0}) : script_(std::move(script)) {}
    double draw() override { return script_[static_cast<std::size_t>(draws++) % script_.size()]; }
    int draws = 0;

private:
    std::vector<double> script_;
};

QString Title(int album, int song) {
    return QStringLiteral("Album %1 song %2").arg(album).arg(song);
}
QString PathOf(int album, int song) {
    return QStringLiteral("c:\\music\\a%1\\%2.mp3").arg(album).arg(song);
}

class PlaybackTest : public ::testing::Test {
protected:
    // Album `album` with `songs` songs, laid out as a load leaves them: count 2 × songs + 1.
    void AddAlbum(int album, int songs) {
        catalogue->AlbumPaths[static_cast<std::size_t>(album)] =
            QStringLiteral("c:\\music\\a%1.m3u").arg(album);
        for (int k = 1; k <= songs; ++k) {
            catalogue->AlbumLines(album, 2 * k) = Title(album, k);
            catalogue->AlbumLines(album, 2 * k + 1) = PathOf(album, k);
        }
        catalogue->AlbumLineCounts[static_cast<std::size_t>(album)] =
            static_cast<std::uint8_t>(2 * songs + 1);
        catalogue->AlbumCount =
            static_cast<std::int16_t>(std::max<int>(catalogue->AlbumCount, album));
    }

    // Ticks song `song` (1-based) of `album` in its song list.
    void Tick(int album, int song) {
        state.SelectedAlbum = album;
        List1_ItemCheck(playback, song - 1, Title(album, song));
    }

    // The player plays the head to its end.
    void PlayThrough() {
        MediaPlayer1_NewStream(playback);
        MediaPlayer1_EndOfStream(playback, false);
    }

    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    ScreenState state;
    PlayQueue queue;
    PlayerWatch watch;
    RecordingScreenEffects effects;
    ScriptedRandom random;
    Playback playback{state, queue, watch, *catalogue, effects, random};
};

TEST_F(PlaybackTest, FortyTickedSongsStartOneQueueThirtyTwoAndDropSeven) {
    AddAlbum(3, 40);
    for (int song = 1; song <= 40; ++song) Tick(3, song);

    // Only the first song was opened, at once, and the rest wait behind it.
    EXPECT_EQ(effects.opened, std::vector<QString>{PathOf(3, 1)});
    EXPECT_TRUE(state.PlaybackStarted);
    EXPECT_EQ(state.MarqueeText, QStringLiteral(" Album 3 song 1  \u00B7"));
    EXPECT_EQ(queue.QueueLast(), 32);
    for (int i = 0; i <= 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queue.QueueTitles(i), QLatin1Char(' ') + Title(3, i + 1));
        EXPECT_EQ(queue.QueuePaths(i), PathOf(3, i + 1));
        EXPECT_EQ(queue.QueueAlbums(i), 3);
        EXPECT_EQ(effects.labels[static_cast<std::size_t>(i)], queue.QueueTitles(i));
    }
    EXPECT_TRUE(queue.QueuePaths(33).isEmpty());
    EXPECT_TRUE(effects.labels[33].isEmpty());

    // Every tick: album-view timer stopped, user active, queue view, focus to Command1.
    EXPECT_EQ(effects.timer(ScreenTimer::Timer2).stops, 40);
    EXPECT_EQ(effects.timer(ScreenTimer::Timer4).restarts, 40);
    EXPECT_TRUE(state.UserActive);
    EXPECT_EQ(effects.queueViews, 40);
    EXPECT_EQ(effects.focusMoves, 40);
    EXPECT_EQ(effects.timer(ScreenTimer::Timer5).restarts, 1);
}

TEST_F(PlaybackTest, EndOfStreamShiftsTheQueueAndStartsTheNextSong) {
    AddAlbum(1, 5);
    AddAlbum(2, 5);
    Tick(1, 4);
    Tick(2, 2);
    PlayThrough();

    EXPECT_EQ(effects.mediaWidthRestores, 1);
    EXPECT_EQ(effects.opened, (std::vector<QString>{PathOf(1, 4), PathOf(2, 2)}));
    EXPECT_EQ(queue.QueueLast(), 0);
    EXPECT_EQ(queue.QueueAlbums(0), 2);
    EXPECT_EQ(effects.labels[0], QLatin1Char(' ') + Title(2, 2));
    EXPECT_TRUE(effects.labels[1].isEmpty());
    EXPECT_TRUE(queue.QueuePaths(1).isEmpty());
    EXPECT_EQ(state.MarqueeText, QLatin1Char(' ') + Title(2, 2) + QStringLiteral("  \u00B7"));
    // The last chosen song plays: the random song for after it is drawn ahead.
    EXPECT_EQ(random.draws, 2);
}

TEST_F(PlaybackTest, DryQueuePlaysARandomSongAndTicksQueueBehindIt) {
    AddAlbum(1, 3);
    AddAlbum(2, 3);
    AddAlbum(3, 3);                       // count 7
    random = ScriptedRandom({0.7, 0.5});  // Album int(2.1) + 1 = 3, line int(4.5) = 4 → 5
    Tick(1, 1);
    PlayThrough();

    // The empty head is opened (stopping the player), then the random song.
    EXPECT_EQ(effects.opened, (std::vector<QString>{PathOf(1, 1), QString(), PathOf(3, 2)}));
    EXPECT_EQ(random.draws, 4);  // this song, drawn ahead, and the one to follow it
    EXPECT_EQ(queue.QueueLast(), 0);
    EXPECT_EQ(queue.QueueAlbums(0), 3);
    EXPECT_EQ(effects.labels[0], QLatin1Char(' ') + Title(3, 2));
    EXPECT_EQ(state.MarqueeText, QLatin1Char(' ') + Title(3, 2) + QStringLiteral("  \u00B7"));
    EXPECT_TRUE(effects.nowPlayingCaption.isEmpty());

    // A song ticked now waits behind the random one and plays after it.
    Tick(2, 3);
    EXPECT_EQ(effects.opened.size(), 3u);
    EXPECT_EQ(queue.QueueLast(), 1);
    PlayThrough();
    EXPECT_EQ(effects.opened.back(), PathOf(2, 3));
    EXPECT_EQ(queue.QueueLast(), 0);
}

// Every position after QueueLast is empty, and QueueLast stays within -1..32.
void ExpectOnlyQueuedPositionsFilled(const PlayQueue& queue) {
    ASSERT_GE(queue.QueueLast(), -1);
    ASSERT_LE(queue.QueueLast(), kLastQueuePosition);
    EXPECT_EQ(queue.isEmpty(), queue.QueueLast() == -1);
    for (int i = queue.QueueLast() + 1; i < kQueuePositions; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(queue.QueueTitles(i).isEmpty());
        EXPECT_TRUE(queue.QueuePaths(i).isEmpty());
        EXPECT_EQ(queue.QueueAlbums(i), 0);
    }
}

TEST(PlayQueue, KeepsItsFillIndexWithItsColumns) {
    enum class Step { Add, Shift, Clear, ReplaceWith };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int last;  // QueueLast at the end
        int headAlbum;
    };
    const auto many = [](Step step, int times, std::vector<Step> then = {}) {
        std::vector<Step> steps(static_cast<std::size_t>(times), step);
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    };
    const std::vector<Case> cases = {
        {"a fresh queue", {}, -1, 0},
        {"three songs", many(Step::Add, 3), 2, 1},
        {"forty songs: seven dropped", many(Step::Add, 40), 32, 1},
        {"a full queue shifted", many(Step::Add, 40, {Step::Shift}), 31, 2},
        {"shifted past empty", many(Step::Add, 2, many(Step::Shift, 5)), -1, 0},
        {"emptied, then one more", many(Step::Add, 33, {Step::Clear, Step::Add}), 0, 34},
        {"one song in place of many", many(Step::Add, 33, {Step::ReplaceWith}), 0, 99},
        {"a song behind the one put in place", {Step::ReplaceWith, Step::Add}, 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayQueue queue;
        int songs = 0;
        for (const Step step : c.steps) {
            switch (step) {
                case Step::Add:
                    ++songs;
                    queue.add(QStringLiteral(" Song %1").arg(songs),
                              QStringLiteral("c:\\%1.mp3").arg(songs), songs);
                    break;
                case Step::Shift:
                    queue.shiftTowardsHead();
                    break;
                case Step::Clear:
                    queue.clear();
                    break;
                case Step::ReplaceWith:
                    queue.replaceWith(QStringLiteral(" Random"), QStringLiteral("c:\\r.mp3"), 99);
                    break;
            }
            ExpectOnlyQueuedPositionsFilled(queue);
        }
        EXPECT_EQ(queue.QueueLast(), c.last);
        EXPECT_EQ(queue.QueueAlbums(0), c.headAlbum);
    }
}

TEST(PlayQueue, AddTellsWhereTheSongWentOrThatItWasDropped) {
    PlayQueue queue;
    for (int i = 0; i <= kLastQueuePosition; ++i) EXPECT_EQ(queue.add(" s", "p", 1), i);
    EXPECT_EQ(queue.add(" dropped", "p", 2), std::nullopt);
    EXPECT_EQ(queue.QueueTitles(kLastQueuePosition), QStringLiteral(" s"));
}

struct PickCase {
    int lineCount;  // of the Album the first draw lands on
    double r1;
    double r2;
    int album;
    int line;
};

TEST(RandomSongLine, AlbumAndLineArithmetic) {
    auto catalogue = std::make_unique<Catalogue>();
    catalogue->AlbumCount = 4;
    const std::vector<PickCase> cases = {
        {7, 0.0, 0.5, 1, 5},     // int(4.5) = 4, even → 5
        {7, 0.999, 0.99, 4, 7},  // int(7.93) = 7, last path line
        {7, 0.25, 0.0, 2, 3},    // line 1 holds no song → 3
        {8, 0.5, 0.99, 3, 9},    // an even count gives the line just above it
        {0, 0.3, 0.6, 2, 3},     // no lines at all → 3
        {1, 0.3, 0.9, 2, 3},     // int(1.9) = 1 → 3
        {210, 0.8, 0.999, 4, 211},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lineCount << " " << c.r1 << " " << c.r2);
        for (int a = 1; a <= 4; ++a) {
            catalogue->AlbumLineCounts[static_cast<std::size_t>(a)] =
                static_cast<std::uint8_t>(c.lineCount);
        }
        ScriptedRandom random({c.r1, c.r2});
        const std::optional<RandomSongLine> pick = PickRandomSongLine(*catalogue, random);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->album, c.album);
        EXPECT_EQ(pick->line, c.line);
        EXPECT_EQ(random.draws, 2);
    }
}

TEST(RandomSongLine, LineAboveTheTableIsAnEmptyPath) {
    auto catalogue = std::make_unique<Catalogue>();
    catalogue->AlbumLines(4, 210) = QStringLiteral("Last title");
    PlayQueue queue;
    PlaceAtHead(queue, *catalogue, {4, 211});
    EXPECT_TRUE(queue.QueuePaths(0).isEmpty());
    EXPECT_EQ(queue.QueueTitles(0), QStringLiteral(" Last title"));
    EXPECT_EQ(queue.QueueAlbums(0), 4);
}

TEST(RandomSongLine, NoAlbumNoPickNoDraw) {
    auto catalogue = std::make_unique<Catalogue>();
    ScriptedRandom random;
    EXPECT_FALSE(PickRandomSongLine(*catalogue, random));
    EXPECT_EQ(random.draws, 0);
}

class SeededPlayOrderTest : public PlaybackTest {
protected:
    // The songs a dry queue plays after one chosen song, drawing from a generator seeded
    // with `seed`: "album/song" for each.
    std::vector<QString> RandomOrder(std::uint64_t seed, int songs) {
        SeededRandom seeded(seed);
        state = ScreenState();
        queue = PlayQueue();
        watch = PlayerWatch();
        Playback dry{state, queue, watch, *catalogue, effects, seeded};
        effects.opened.clear();
        state.SelectedAlbum = 1;
        List1_ItemCheck(dry, 0, Title(1, 1));
        std::vector<QString> order;
        for (int i = 0; i < songs; ++i) {
            MediaPlayer1_NewStream(dry);
            MediaPlayer1_EndOfStream(dry, false);
            order.push_back(SongOf(effects.opened.back()));
        }
        return order;
    }

    static QString SongOf(const QString& path) {
        static const QRegularExpression pattern(QStringLiteral(R"(\\a(\d+)\\(\d+)\.mp3$)"));
        const QRegularExpressionMatch m = pattern.match(path);
        return m.hasMatch() ? m.captured(1) + u'/' + m.captured(2) : QStringLiteral("?") + path;
    }
};

TEST_F(SeededPlayOrderTest, AKnownSeedGivesAKnownOrder) {
    AddAlbum(1, 3);
    AddAlbum(2, 5);
    AddAlbum(3, 2);
    const std::vector<QString> order = RandomOrder(2026, 8);
    EXPECT_EQ(order, (std::vector<QString>{"1/2", "2/4", "1/2", "1/3", "3/1", "2/2", "1/1", "1/2"}));
    EXPECT_EQ(RandomOrder(2026, 8), order);  // the same seed again
    EXPECT_NE(RandomOrder(2027, 8), order);
}

TEST_F(SeededPlayOrderTest, TheDrawReachesEverySongAndNothingElse) {
    AddAlbum(1, 3);
    AddAlbum(2, 5);
    AddAlbum(3, 2);
    std::set<QString> played;
    for (const QString& song : RandomOrder(7, 400)) played.insert(song);
    EXPECT_EQ(played, (std::set<QString>{"1/1", "1/2", "1/3", "2/1", "2/2", "2/3", "2/4", "2/5",
                                         "3/1", "3/2"}));
    EXPECT_FALSE(watch.quiet);
}

TEST(RandomSource, ClockSeededDrawsDiffer) {
    ClockSeededRandom random;
    std::set<double> draws;
    for (int i = 0; i < 100; ++i) {
        const double r = random.draw();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        draws.insert(r);
    }
    EXPECT_GT(draws.size(), 90u);  // reseeded from a clock that moves between draws
}

TEST_F(PlaybackTest, EmptyRandomPathIsHandedOverAndPickedAgain) {
    AddAlbum(1, 3);
    AddAlbum(2, 3);
    // Album 2 ends on a title whose path line, above the count, is empty.
    catalogue->AlbumLineCounts[2] = 8;
    catalogue->AlbumLines(2, 8) = QStringLiteral("No path");
    random = ScriptedRandom({0.9, 0.99, 0.0, 0.0});  // Album 2 line 9, then Album 1 line 3
    Tick(1, 2);
    PlayThrough();

    EXPECT_EQ(effects.opened,
              (std::vector<QString>{PathOf(1, 2), QString(), QString(), PathOf(1, 1)}));
    EXPECT_EQ(random.draws, 6);  // two drawn ahead of each song that has a path
    EXPECT_EQ(queue.QueueAlbums(0), 1);
    EXPECT_EQ(effects.labels[0], QLatin1Char(' ') + Title(1, 1));
    EXPECT_FALSE(watch.quiet);
}

TEST_F(PlaybackTest, CatalogueWithoutSongsGivesUpAfterBoundedPicks) {
    AddAlbum(1, 1);
    AddAlbum(2, 0);
    AddAlbum(3, 0);
    Tick(1, 1);
    // Album 1's only song goes away (as if its line had been empty all along) once chosen.
    catalogue->AlbumLineCounts[1] = 0;
    catalogue->AlbumLines(1, 3).clear();
    random = ScriptedRandom({0.0, 0.5, 0.4, 0.9, 0.7});
    PlayThrough();

    // The empty head, then one empty path per pick, then silence.
    ASSERT_EQ(effects.opened.size(), 2u + kMaxRandomPicks);
    EXPECT_TRUE(effects.opened.back().isEmpty());
    // The first pick was drawn ahead, while the chosen song played.
    EXPECT_EQ(random.draws, 2 * (kMaxRandomPicks - 1));
    EXPECT_TRUE(watch.quiet);
    EXPECT_EQ(queue.QueueLast(), -1);
    EXPECT_EQ(queue.QueueAlbums(0), 0);
    EXPECT_TRUE(effects.labels[0].isEmpty());
    EXPECT_TRUE(state.MarqueeText.isEmpty());
    EXPECT_TRUE(state.PlaybackStarted);

    // Quiet: a stray end of stream changes nothing; the next chosen song plays at once.
    const auto calls = effects.calls;
    MediaPlayer1_EndOfStream(playback, true);
    EXPECT_EQ(effects.calls, calls);
    catalogue->AlbumLineCounts[1] = 3;
    catalogue->AlbumLines(1, 3) = PathOf(1, 1);
    Tick(1, 1);
    EXPECT_EQ(effects.opened.back(), PathOf(1, 1));
    EXPECT_EQ(queue.QueueLast(), 0);
    EXPECT_FALSE(watch.quiet);
}

TEST_F(PlaybackTest, RunOfFailedRandomSongsGivesUp) {
    AddAlbum(1, 3);
    AddAlbum(2, 3);
    random = ScriptedRandom({0.1, 0.3, 0.6, 0.8});
    Tick(1, 1);
    PlayThrough();  // the chosen song plays; the queue runs dry
    ASSERT_EQ(effects.opened.size(), 3u);

    // Random songs that never start (missing files) end at once. A stream in the middle of
    // the run starts the count afresh.
    for (int i = 0; i < kMaxFailedRandomSongs - 1; ++i) MediaPlayer1_EndOfStream(playback, true);
    PlayThrough();
    EXPECT_FALSE(watch.quiet);
    const std::size_t before = effects.opened.size();
    for (int i = 0; i < kMaxFailedRandomSongs - 1; ++i) MediaPlayer1_EndOfStream(playback, true);
    EXPECT_FALSE(watch.quiet);
    EXPECT_EQ(effects.opened.size(), before + 2 * (kMaxFailedRandomSongs - 1));

    // The twentieth failure in a row: the player is handed the empty path, nothing follows.
    const int draws = random.draws;
    MediaPlayer1_EndOfStream(playback, true);
    EXPECT_TRUE(watch.quiet);
    EXPECT_EQ(random.draws, draws);
    EXPECT_TRUE(effects.opened.back().isEmpty());
    EXPECT_EQ(queue.QueueLast(), -1);

    Tick(2, 2);
    EXPECT_EQ(effects.opened.back(), PathOf(2, 2));
    EXPECT_EQ(watch.failedRandomRun, 0);
}

TEST_F(PlaybackTest, SongsEndingWithAnErrorFailEvenAfterTheirStreamBegan) {
    AddAlbum(1, 3);
    random = ScriptedRandom({0.1, 0.3, 0.6, 0.8});
    Tick(1, 1);
    PlayThrough();
    // Each random song loads (its stream begins), then the player ends it with an error: the
    // run is bounded all the same.
    for (int i = 0; i < kMaxFailedRandomSongs; ++i) {
        ASSERT_FALSE(watch.quiet) << i;
        MediaPlayer1_NewStream(playback);
        MediaPlayer1_EndOfStream(playback, true);
    }
    EXPECT_TRUE(watch.quiet);
    EXPECT_TRUE(effects.opened.back().isEmpty());
}

TEST_F(PlaybackTest, ChoosingASongWhilePlayingResumesAPausedPlayer) {
    AddAlbum(1, 3);
    Tick(1, 1);
    EXPECT_EQ(effects.resumes, 0) << "the first song is opened, which plays it";
    Tick(1, 2);
    Tick(1, 3);
    EXPECT_EQ(effects.resumes, 2);
    EXPECT_EQ(queue.QueueLast(), 2);
}

TEST_F(PlaybackTest, FailedChosenSongsMoveOnAndDoNotCountAgainstRandomSongs) {
    AddAlbum(1, 40);
    for (int song = 1; song <= 30; ++song) Tick(1, song);
    // None of the chosen files plays; each is reported as ended and the next one follows.
    for (int i = 0; i < 29; ++i) MediaPlayer1_EndOfStream(playback, true);
    EXPECT_EQ(effects.opened.back(), PathOf(1, 30));
    EXPECT_EQ(queue.QueueLast(), 0);

    // Thirty failures in a row, none of them random: the dry queue still gets a random song.
    random = ScriptedRandom({0.0, 0.0});
    MediaPlayer1_EndOfStream(playback, true);
    EXPECT_FALSE(watch.quiet);
    EXPECT_EQ(effects.opened.back(), PathOf(1, 1));
}

TEST_F(PlaybackTest, ChosenSongWithoutPathIsSkipped) {
    AddAlbum(1, 3);
    AddAlbum(2, 3);
    catalogue->AlbumLines(2, 5).clear();  // song 2 of Album 2 has no path

    // In the middle of the queue: the songs behind it keep their turn.
    Tick(1, 1);
    Tick(2, 2);
    Tick(1, 3);
    PlayThrough();
    EXPECT_EQ(effects.opened, (std::vector<QString>{PathOf(1, 1), QString(), PathOf(1, 3)}));
    EXPECT_EQ(queue.QueueLast(), 0);
    EXPECT_EQ(effects.labels[0], QLatin1Char(' ') + Title(1, 3));
    EXPECT_TRUE(effects.labels[1].isEmpty());
    EXPECT_EQ(random.draws, 2);  // drawn ahead for after the last chosen song
}

TEST_F(PlaybackTest, FirstChosenSongWithoutPathDoesNotStallTheJukebox) {
    AddAlbum(1, 3);
    catalogue->AlbumLines(1, 3).clear();
    random = ScriptedRandom({0.0, 0.99});  // Album 1 line 7
    Tick(1, 1);
    EXPECT_EQ(effects.opened, (std::vector<QString>{QString(), QString(), PathOf(1, 3)}));
    EXPECT_TRUE(state.PlaybackStarted);
    EXPECT_EQ(queue.QueueLast(), 0);
}

TEST_F(PlaybackTest, AfterAReloadATickPlaysAtOnceAndOldSongsStayGone) {
    AddAlbum(1, 5);
    Tick(1, 1);
    Tick(1, 2);
    Tick(1, 3);
    MediaPlayer1_NewStream(playback);

    // The reload's reset of the screen and of the queue.
    state.resetForReload();
    ResetPlaybackForReload(playback);
    EXPECT_EQ(state.StreamStarted, kStreamNotStarted);

    Tick(1, 5);
    EXPECT_EQ(effects.opened.back(), PathOf(1, 5));
    EXPECT_EQ(queue.QueueLast(), 0);

    random = ScriptedRandom({0.0, 0.0});
    PlayThrough();
    EXPECT_EQ(effects.opened.back(), PathOf(1, 1));  // a random pick, not the old song 2
    EXPECT_EQ(random.draws, 2);
}

TEST_F(PlaybackTest, NewStreamMarksTheStreamStarted) {
    EXPECT_EQ(state.StreamStarted, kStreamNotStarted);
    MediaPlayer1_NewStream(playback);
    EXPECT_EQ(state.StreamStarted, kStreamStarted);
}

// What follows the head is made ready in the player: the next chosen song, else the random
// song drawn ahead, which is then the one that plays when the queue runs dry.
TEST_F(PlaybackTest, TheSongThatFollowsIsPreparedAndTheQueueDecidesWhichItIs) {
    AddAlbum(1, 5);
    AddAlbum(2, 5);
    random = ScriptedRandom({0.6, 0.5});  // Album int(1.2) + 1 = 2, line int(5.5 + 1) = 6 → 7
    Tick(1, 1);
    EXPECT_EQ(effects.prepared.back(), PathOf(2, 3)) << "the random song drawn ahead";
    Tick(1, 2);
    EXPECT_EQ(effects.prepared.back(), PathOf(1, 2)) << "a chosen song comes first";
    Tick(1, 3);
    EXPECT_EQ(effects.prepared.back(), PathOf(1, 2)) << "the next one stays the next";

    PlayThrough();
    EXPECT_EQ(effects.opened.back(), PathOf(1, 2));
    EXPECT_EQ(effects.prepared.back(), PathOf(1, 3));
    PlayThrough();
    EXPECT_EQ(effects.prepared.back(), PathOf(2, 3)) << "the same random song as before";
    const int draws = random.draws;
    PlayThrough();
    EXPECT_EQ(effects.opened.back(), PathOf(2, 3)) << "the prepared random song plays";
    EXPECT_EQ(random.draws, draws + 2) << "and the one after it is drawn ahead";
}

TEST_F(PlaybackTest, NothingIsPreparedAfterGivingUpOrAReload) {
    AddAlbum(1, 3);
    Tick(1, 1);
    ASSERT_FALSE(effects.prepared.back().isEmpty());
    ResetPlaybackForReload(playback);
    state.resetForReload();
    EXPECT_FALSE(watch.upcoming.has_value());

    // A Catalogue whose songs all fail: the jukebox gives up and prepares nothing.
    Tick(1, 2);
    for (int i = 0; i <= kMaxFailedRandomSongs + 1; ++i) MediaPlayer1_EndOfStream(playback, true);
    EXPECT_TRUE(watch.quiet);
    EXPECT_TRUE(effects.prepared.back().isEmpty());
}

// The history hears of each song that sounded (chosen or random) and of its end, once each,
// also when the next song is skipped to.
TEST_F(PlaybackTest, EachSongThatSoundedStartsAndEndsOnceForTheHistory) {
    AddAlbum(1, 3);
    random = ScriptedRandom({0.0, 0.0});  // Album 1, line 3: song 1
    Tick(1, 2);
    EXPECT_TRUE(effects.starts.empty()) << "opened is not yet sounding";
    MediaPlayer1_NewStream(playback);
    ASSERT_EQ(effects.starts.size(), 1u);
    EXPECT_EQ(effects.starts[0].path, PathOf(1, 2));
    EXPECT_TRUE(effects.starts[0].chosen);
    EXPECT_EQ(effects.starts[0].album, 1);

    MediaPlayer1_EndOfStream(playback, false);
    EXPECT_EQ(effects.ends, 1);
    MediaPlayer1_NewStream(playback);
    ASSERT_EQ(effects.starts.size(), 2u);
    EXPECT_EQ(effects.starts[1].path, PathOf(1, 1));
    EXPECT_FALSE(effects.starts[1].chosen) << "random";

    SkipHeadSong(playback);
    EXPECT_EQ(effects.ends, 2);
    MediaPlayer1_EndOfStream(playback, true);  // never sounded: no second end
    EXPECT_EQ(effects.ends, 2);
}

TEST_F(PlaybackTest, RandomPlayKeepsAwayFromWhatPlayedLately) {
    AddAlbum(1, 2);
    SongMemory memory;
    memory.setRule({1, 0});
    playback.memory = &memory;
    random = ScriptedRandom({0.0, 0.0});  // always song 1, unless the rule says no
    Tick(1, 1);
    PlayThrough();
    // Song 1 just played: the draws keep landing on it, so the one other song is taken.
    EXPECT_EQ(effects.opened.back(), PathOf(1, 2));
}

TEST(MediaPlayerFocus, GoesToTheFocusButtonInTheSimulatorModeOnly) {
    for (const bool simulator : {true, false}) {
        SCOPED_TRACE(simulator);
        RecordingScreenEffects effects;
        effects.simulator = simulator;
        MediaPlayer1_GotFocus(effects);
        EXPECT_EQ(effects.focusMoves, simulator ? 1 : 0);
    }
}


// A phone's request takes the same road as a tick: same labels, same order, same 33 songs;
// a full queue refuses instead of dropping, so that the phone can say so.
TEST_F(PlaybackTest, RequestsQueueAsTicksDoUpToThirtyThreeSongs) {
    AddAlbum(3, 40);
    Tick(3, 1);
    for (int song = 2; song <= 33; ++song) {
        EXPECT_EQ(RequestSong(playback, 3, song), RequestOutcome::Queued) << song;
    }
    EXPECT_EQ(RequestSong(playback, 3, 34), RequestOutcome::QueueFull);
    EXPECT_EQ(queue.QueueLast(), kLastQueuePosition);
    for (int i = 0; i <= kLastQueuePosition; ++i) {
        EXPECT_EQ(queue.QueuePaths(i), PathOf(3, i + 1));
        EXPECT_EQ(effects.labels.at(std::size_t(i)), QLatin1Char(' ') + Title(3, i + 1));
    }
    EXPECT_EQ(effects.opened, std::vector<QString>{PathOf(3, 1)});

    // The head plays to its end: there is room again, and the request goes last.
    PlayThrough();
    EXPECT_EQ(RequestSong(playback, 3, 40), RequestOutcome::Queued);
    EXPECT_EQ(queue.QueuePaths(kLastQueuePosition), PathOf(3, 40));
}

TEST_F(PlaybackTest, ARequestIntoTheSilentJukeboxStartsItAndOddRequestsQueueNothing) {
    AddAlbum(2, 3);
    catalogue->AlbumLines(2, 2 * 3 + 1).clear();  // song 3 has no path
    const struct {
        int album, song;
    } nothing[] = {{0, 1}, {-1, 1}, {3, 1}, {2, 0}, {2, 4}, {2, 3}, {kAlbumSlots, 1}, {2, 255}};
    for (const auto& c : nothing) {
        EXPECT_EQ(RequestSong(playback, c.album, c.song), RequestOutcome::NoSuchSong)
            << c.album << "/" << c.song;
    }
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_TRUE(effects.opened.empty());

    EXPECT_EQ(RequestSong(playback, 2, 2), RequestOutcome::Queued);
    EXPECT_EQ(effects.opened, std::vector<QString>{PathOf(2, 2)});
    EXPECT_TRUE(state.PlaybackStarted);
    EXPECT_EQ(queue.QueueTitles(0), QLatin1Char(' ') + Title(2, 2));
    // What the visitor at the screen does is left as it is: no view forced, no focus taken.
    EXPECT_EQ(effects.queueViews, 0);
    EXPECT_EQ(effects.queueRefreshes, 1);
    EXPECT_EQ(effects.focusMoves, 0);
}

}  // namespace
}  // namespace platterix
