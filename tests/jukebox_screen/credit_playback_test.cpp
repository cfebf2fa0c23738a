// The credit rules where songs are chosen and played: what a tick, a whole Album, a failed
// song, a full queue and a reload cost.
#include "jukebox_screen/playback.h"

#include "recording_screen_effects.h"

#include <gtest/gtest.h>

#include <vector>

namespace platterix {
namespace {

using testing::RecordingScreenEffects;

class MemoryStore : public CreditStore {
public:
    bool save(const CreditRecord&) override { return true; }
};

class FirstDraw : public RandomSource {
public:
    double draw() override { return 0.0; }
};

class CreditPlaybackTest : public ::testing::Test {
protected:
    CreditPlaybackTest() {
        for (int album = 1; album <= 2; ++album) {
            catalogue->AlbumPaths[std::size_t(album)] = QStringLiteral("c:\\a%1.m3u").arg(album);
            for (int k = 1; k <= 40; ++k) {
                catalogue->AlbumLines(album, 2 * k) = QStringLiteral("song %1").arg(k);
                catalogue->AlbumLines(album, 2 * k + 1) = QStringLiteral("c:\\a%1\\%2.mp3").arg(album).arg(k);
            }
            catalogue->AlbumLineCounts[std::size_t(album)] = 81;
        }
        catalogue->AlbumCount = 2;
        CreditRules rules;
        rules.enabled = true;
        rules.songPrice = 2;
        ledger.setRules(rules);
    }
    bool Tick(int song, int album = 1) {
        state.SelectedAlbum = album;
        const int before = queue.QueueLast();
        List1_ItemCheck(playback, song - 1, QStringLiteral("song %1").arg(song));
        return queue.QueueLast() != before;
    }
    QList<ChosenSong> Album(int songs) const {
        QList<ChosenSong> chosen;
        for (int k = 1; k <= songs; ++k) {
            chosen.append({QStringLiteral(" song %1").arg(k), catalogue->AlbumLines(2, 2 * k + 1), 2});
        }
        return chosen;
    }

    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    ScreenState state;
    PlayQueue queue;
    PlayerWatch watch;
    RecordingScreenEffects effects;
    FirstDraw random;
    MemoryStore store;
    CreditLedger ledger{store, {}, QDate(2026, 1, 1)};
    Playback playback{state, queue, watch, *catalogue, effects, random, nullptr, &ledger};
};

using Refusals = std::vector<RecordingScreenEffects::Refusal>;

TEST_F(CreditPlaybackTest, ATickWithoutEnoughCreditsSaysSoAndQueuesNothing) {
    ledger.addByHand(3);
    EXPECT_TRUE(Tick(1));
    EXPECT_EQ(ledger.balance(), 1);
    EXPECT_FALSE(Tick(2));
    EXPECT_EQ(effects.refusals, (Refusals{{2, false}}));
    EXPECT_EQ(ledger.balance(), 1);
    EXPECT_EQ(effects.opened.size(), 1u);  // only the paid song
    // The refused song list stays open and closes by itself as before.
    EXPECT_EQ(effects.timer(ScreenTimer::Timer2).restarts, 1);
}

TEST_F(CreditPlaybackTest, FreePlayCostsNothingAndRefusesNothing) {
    CreditRules off = ledger.rules();
    off.enabled = false;
    ledger.setRules(off);
    for (int song = 1; song <= 5; ++song) EXPECT_TRUE(Tick(song));
    EnqueueWholeAlbum(playback, Album(4));
    EXPECT_EQ(queue.QueueLast(), 8);
    EXPECT_TRUE(effects.refusals.empty());
    EXPECT_EQ(ledger.record(), (CreditRecord{{}, {QDate(2026, 1, 1), {}, 0, 0}}));
}

TEST_F(CreditPlaybackTest, APlayedSongSpendsItsCreditsAFailedOneGivesThemBack) {
    ledger.addByHand(6);
    Tick(1);
    Tick(2);
    Tick(3);
    EXPECT_EQ(ledger.balance(), 0);
    EXPECT_EQ(ledger.held(), 6);
    MediaPlayer1_NewStream(playback);
    MediaPlayer1_EndOfStream(playback, false);  // song 1 played to its end
    EXPECT_EQ(ledger.held(), 4);
    EXPECT_EQ(ledger.counters().songsPaid, 1);
    MediaPlayer1_EndOfStream(playback, true);   // song 2 could not play
    EXPECT_EQ(ledger.balance(), 2);
    MediaPlayer1_EndOfStream(playback, false);  // song 3 never began its stream: failed too
    EXPECT_EQ(ledger.balance(), 4);
    EXPECT_EQ(ledger.held(), 0);
    EXPECT_EQ(ledger.counters().songsPaid, 1);
    // The random song that follows is nobody's: it costs and gives nothing.
    EXPECT_FALSE(queue.isEmpty());
    MediaPlayer1_EndOfStream(playback, true);
    EXPECT_EQ(ledger.balance(), 4);
}

TEST_F(CreditPlaybackTest, AFullQueueTakesNoCreditsForASongItDrops) {
    ledger.addByHand(100);
    for (int song = 1; song <= 33; ++song) ASSERT_TRUE(Tick(song));
    EXPECT_EQ(ledger.balance(), 34);
    EXPECT_FALSE(Tick(34));
    EXPECT_EQ(ledger.balance(), 34);
    EXPECT_TRUE(effects.refusals.empty());
    // A reload empties the queue: what did not play to its end comes back.
    ResetPlaybackForReload(playback);
    EXPECT_EQ(ledger.balance(), 100);
    EXPECT_EQ(ledger.held(), 0);
}

TEST_F(CreditPlaybackTest, AWholeAlbumCostsItsSongsOrItsSetPriceForWhatFits) {
    struct Case {
        AlbumPricing pricing;
        int songs;
        int alreadyQueued;
        int balance;
        int queued;  // songs of the Album that went into the queue
        int paid;
    };
    const Case cases[] = {
        {AlbumPricing::BySongs, 5, 0, 10, 5, 10},
        {AlbumPricing::BySongs, 5, 0, 9, 0, 0},     // short: nothing queued
        {AlbumPricing::SetPrice, 5, 0, 7, 5, 7},    // the set price
        {AlbumPricing::SetPrice, 3, 0, 7, 3, 6},    // never more than one by one
        {AlbumPricing::SetPrice, 20, 30, 7, 3, 6},  // only the three that fit are paid
        {AlbumPricing::SetPrice, 5, 0, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.songs << " songs, balance " << c.balance);
        ResetPlaybackForReload(playback);
        effects.refusals.clear();
        CreditLedger fresh(store, {}, QDate(2026, 1, 1));
        playback.credits = &fresh;
        CreditRules rules = ledger.rules();
        rules.albumPricing = c.pricing;
        rules.albumPrice = 7;
        fresh.setRules(rules);
        fresh.addByHand(2 * c.alreadyQueued);
        for (int song = 1; song <= c.alreadyQueued; ++song) ASSERT_TRUE(Tick(song));
        fresh.addByHand(c.balance);
        const int queuedBefore = queue.QueueLast();
        EnqueueWholeAlbum(playback, Album(c.songs));
        EXPECT_EQ(queue.QueueLast() - queuedBefore, c.queued);
        EXPECT_EQ(fresh.balance(), c.balance - c.paid);
        EXPECT_EQ(fresh.held(), 2 * c.alreadyQueued + c.paid);
        EXPECT_EQ(effects.refusals.empty(), c.queued > 0);
        // Songs leaving unplayed give back exactly what was paid.
        ResetPlaybackForReload(playback);
        EXPECT_EQ(fresh.balance(), c.balance + 2 * c.alreadyQueued);
        EXPECT_EQ(fresh.held(), 0);
        playback.credits = &ledger;
    }
}

TEST_F(CreditPlaybackTest, AttractModesSongPlaysAloneAndGivesWayToAChosenOne) {
    ledger.addByHand(2);
    ASSERT_TRUE(JukeboxSilent(playback));
    ASSERT_TRUE(PlayAttractSong(playback));
    EXPECT_EQ(effects.opened.size(), 1u);
    EXPECT_FALSE(ChoicesPending(playback));
    EXPECT_FALSE(PlayAttractSong(playback));  // one at a time
    // It ends: the jukebox is as silent as before, no random song follows.
    MediaPlayer1_NewStream(playback);
    MediaPlayer1_EndOfStream(playback, false);
    EXPECT_TRUE(JukeboxSilent(playback));
    EXPECT_EQ(effects.opened.size(), 1u);
    EXPECT_FALSE(state.PlaybackStarted);

    // A paid song chosen during one takes its place at once.
    ASSERT_TRUE(PlayAttractSong(playback));
    Tick(5);
    EXPECT_EQ(effects.opened.back(), catalogue->AlbumLines(1, 11));
    EXPECT_EQ(queue.QueueLast(), 0);
    EXPECT_EQ(queue.QueuePaid(0), 2);
    EXPECT_TRUE(ChoicesPending(playback));
    EXPECT_EQ(ledger.counters().songsPaid, 0);
}


// Phones ask free of charge (the operator lets them, or they cannot ask at all): a request
// takes nothing from the balance and leaves nothing to give back.
TEST_F(CreditPlaybackTest, ARequestFromAPhoneCostsNothing) {
    ASSERT_EQ(ledger.balance(), 0);
    EXPECT_EQ(RequestSong(playback, 1, 1), RequestOutcome::Queued);
    EXPECT_EQ(RequestSong(playback, 1, 2), RequestOutcome::Queued);
    EXPECT_EQ(ledger.balance(), 0);
    EXPECT_EQ(ledger.held(), 0);
    EXPECT_FALSE(queue.QueuePaid(1).has_value());
}

}  // namespace
}  // namespace platterix
