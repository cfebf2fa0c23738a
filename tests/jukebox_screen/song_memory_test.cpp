/*
 * Tests SongMemory, which records when each song path was last played and, under a NoRepeatRule of
 * a count of other songs and a count of hours, says whether a song is still kept out. It also
 * tests PickFreshSongLine, which picks a random song line of a Catalogue while steering clear of
 * songs the memory blocks. The table test feeds plays an hour apart and asks at a chosen hour. The
 * pick tests build a one-Album Catalogue of ten songs and drive the picker with seeded or scripted
 * draws.
 */
#include "jukebox_screen/song_memory.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <set>
#include <vector>

namespace platterix {
namespace {

// Times given to played and blocks count in milliseconds here, so the hours in the table are
// scaled by this.
constexpr std::int64_t kHour = 3600 * 1000;

// Songs are told apart by path, and FreshPickTest stores these same paths in its Catalogue, so
// memory entries match catalogue lines.
QString Song(int n) {
    return QStringLiteral("c:\\m\\%1.flac").arg(n);
}

// Which songs the rule keeps out after a row of plays, a table of cases: the plays (song
// numbers, an hour apart unless said), the rule, the moment asked, and the answer for each
// song asked about.
TEST(SongMemory, RuleKeepsSongsOutUntilEnoughOthersPlayedOrHoursPassed) {
    // A rule is {other songs, hours}, and a zero turns that part off, as the "rule off" and
    // hours-only rows show. In "hours win over songs", songs 1 to 5 play at hours 0 to 4 under {1,
    // 10}. At hour 5, song 1 has four others after it, which is enough for the song part. Only
    // five of the ten hours have passed, though, so it stays blocked.
    const struct {
        const char* what;
        std::vector<int> plays;
        NoRepeatRule rule;
        std::int64_t askedAt;  // hours after the first play
        std::vector<std::pair<int, bool>> blocked;
    } cases[] = {
        {"nothing played", {}, {50, 0}, 0, {{1, false}}},
        {"just played", {1}, {50, 0}, 0, {{1, true}, {2, false}}},
        {"two others after it, rule of three", {1, 2, 3}, {3, 0}, 2, {{1, true}, {3, true}}},
        {"three others after it, rule of three", {1, 2, 3, 4}, {3, 0}, 3, {{1, false}, {2, true}}},
        {"a repeat counts from its latest play", {1, 2, 1, 3}, {2, 0}, 3, {{1, true}, {2, false}}},
        {"rule off", {1}, {0, 0}, 0, {{1, false}}},
        {"hours: within", {1, 2}, {0, 3}, 2, {{1, true}, {2, true}}},
        {"hours: exactly passed", {1, 2}, {0, 3}, 3, {{1, false}, {2, true}}},
        {"hours win over songs", {1, 2, 3, 4, 5}, {1, 10}, 5, {{1, true}}},
        {"a rule beyond bounds is bounded", {1}, {-5, -1}, 0, {{1, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SongMemory memory;
        memory.setRule(c.rule);
        // The first play is at time 0 and each later one an hour on, so askedAt counts hours from
        // the first play.
        std::int64_t at = 0;
        for (int song : c.plays) {
            memory.played(Song(song), at);
            at += kHour;
        }
        for (const auto& [song, blocked] : c.blocked) {
            EXPECT_EQ(memory.blocks(Song(song), c.askedAt * kHour), blocked) << song;
        }
    }
}

TEST(SongMemory, StaysBoundedAndForgetsOnlyWhatFellOut) {
    SongMemory memory;
    memory.setRule({NoRepeatRule::kMaxSongs, 0});
    // Every play has a new path, at time i. The size bound drops the earliest hundred, song 0
    // among them, and keeps the latest.
    for (int i = 0; i < SongMemory::kMaxRemembered + 100; ++i) memory.played(Song(i), i);
    EXPECT_EQ(memory.size(), SongMemory::kMaxRemembered);
    EXPECT_FALSE(memory.lastPlayed(Song(0)).has_value());
    EXPECT_TRUE(memory.lastPlayed(Song(SongMemory::kMaxRemembered + 99)).has_value());
    memory.clear();
    EXPECT_EQ(memory.size(), 0);
    EXPECT_FALSE(memory.blocks(Song(SongMemory::kMaxRemembered + 99), 0));
}

// Draws that always land on the same Album, cycling over the lines given.
class CyclingRandom : public RandomSource {
public:
    explicit CyclingRandom(std::vector<double> script) : script_(std::move(script)) {}
    // draws counts every call while the index wraps over the script, so a test can check how many
    // draws a pick took.
    double draw() override { return script_[static_cast<std::size_t>(draws++) % script_.size()]; }
    int draws = 0;

private:
    std::vector<double> script_;
};

class FreshPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue->AlbumPaths[1] = QStringLiteral("c:\\m\\a.m3u");
        for (int k = 1; k <= kSongs; ++k) {
            catalogue->AlbumLines(1, 2 * k) = QStringLiteral("Song %1").arg(k);
            catalogue->AlbumLines(1, 2 * k + 1) = Song(k);
        }
        catalogue->AlbumLineCounts[1] = 2 * kSongs + 1;
        catalogue->AlbumCount = 1;
    }
    // An empty path stands for no pick.
    QString PathOf(const std::optional<RandomSongLine>& pick) const {
        return pick ? SongLine(*catalogue, pick->album, pick->line) : QString();
    }

    static constexpr int kSongs = 10;
    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    SongMemory memory;
};

TEST_F(FreshPickTest, RandomPlayNeverRepeatsWithinTheRuleWhileTheCatalogueAllows) {
    // Ten songs and a rule of nine others: every run of ten picks plays each song once.
    memory.setRule({9, 0});
    SeededRandom random(7);
    std::vector<QString> played;
    for (int i = 0; i < 60; ++i) {
        const QString path = PathOf(PickFreshSongLine(*catalogue, random, &memory, i));
        ASSERT_FALSE(path.isEmpty());
        memory.played(path, i);
        played.push_back(path);
    }
    // Each window of kSongs consecutive picks, slid one pick at a time, must hold kSongs distinct
    // paths.
    for (std::size_t start = 0; start + kSongs <= played.size(); ++start) {
        const std::set<QString> window(played.begin() + long(start),
                                       played.begin() + long(start + kSongs));
        EXPECT_EQ(window.size(), std::size_t(kSongs)) << "from pick " << start;
    }
}

TEST_F(FreshPickTest, WhenTheRuleBlocksEverySongTheOneLongestAgoPlays) {
    memory.setRule({50, 0});  // more than the Catalogue holds
    // Songs 1 and 4 swap places: song 4 plays at time 1 and song 1 at time 4, so the oldest play
    // belongs to song 4.
    for (int k = 1; k <= kSongs; ++k) memory.played(Song(k == 1 ? 4 : k == 4 ? 1 : k), k);
    CyclingRandom random({0.0, 0.5});
    // Every song is blocked, and the answer is song 4 whatever the draws give.
    EXPECT_EQ(PathOf(PickFreshSongLine(*catalogue, random, &memory, 100)), Song(4));
}

TEST_F(FreshPickTest, WithoutMemoryItIsOnePlainPick) {
    CyclingRandom random({0.0, 0.5});  // line int(21 x 0.5 + 1) = 11
    memory.played(Song(5), 0);
    EXPECT_EQ(PathOf(PickFreshSongLine(*catalogue, random, nullptr, 0)), Song(5));
    // Exactly two draws are taken: with a null memory, song 5's play at time 0 does not lead to
    // another draw.
    EXPECT_EQ(random.draws, 2);
}

}  // namespace
}  // namespace platterix
