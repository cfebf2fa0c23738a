/*
 * Tests the credit ledger, the price rules and coin key handling, all without files. MemoryStore
 * keeps every record the ledger saves, so a test can compare the last saved record with the
 * ledger's own. The ledger tests run a list of steps and check balance, held credits and the saved
 * record after each one. Further tests check whole-album prices and their split into per-song
 * shares, turning key events into counted coin presses, and which keys may be coin keys.
 */
#include "venue/coin_keys.h"
#include "venue/credit_ledger.h"
#include "venue/credit_rules.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <vector>

namespace platterix {
namespace {

// Keeps every record it is given; can be told to fail.
class MemoryStore : public CreditStore {
public:
    // Keeps the record even when it reports failure. Returning false lets the ledger learn that
    // the write did not succeed.
    bool save(const CreditRecord& record) override {
        saves.push_back(record);
        return !failing;
    }
    std::vector<CreditRecord> saves;
    bool failing = false;
};

// Rules with credits turned on: by default input 0 gives 1 credit, input 1 gives 5, inputs 2 and 3
// give none, and a song costs 2.
CreditRules On(std::array<int, kCoinInputs> perCoin = {1, 5, 0, 0}, int songPrice = 2) {
    CreditRules rules;
    rules.enabled = true;
    rules.creditsPerCoin = perCoin;
    rules.songPrice = songPrice;
    return rules;
}

const QDate kToday(2026, 3, 1);

// One step a guest or the operator takes, and what the ledger shows after it.
struct Step {
    // Each kind maps to one ledger call in the switch below: insertCoin, addByHand, take, settle
    // and giveBack.
    enum Kind { Coin, ByHand, Take, Settle, GiveBack } kind;
    int amount;
    int returned;  // credits added, or 1/0 for a take that went through or not
    int balance;
    int held;
};

TEST(CreditLedgerTest, CoinsPricesAndGivingBackFollowTheRules) {
    struct Case {
        const char* name;
        CreditRules rules;
        std::vector<Step> steps;
    };
    // The same prices as On(), but switched off, which the cases treat as free play.
    CreditRules off = On();
    off.enabled = false;
    // For example, in the "spends its share" case: a coin on input 1 makes balance 5. Two takes of
    // 2 leave balance 1 with 4 held. Settling 2 leaves 2 held. Giving back 2 returns it, for
    // balance 3 with 0 held. The second giveBack finds nothing held and changes nothing.
    const Case cases[] = {
        {"free play: coins give nothing, songs cost nothing", off,
         {{Step::Coin, 0, 0, 0, 0}, {Step::Take, 0, 1, 0, 0}}},
        {"each input its own credits; an input without credits or out of range gives none",
         On(),
         {{Step::Coin, 0, 1, 1, 0}, {Step::Coin, 1, 5, 6, 0}, {Step::Coin, 2, 0, 6, 0},
          {Step::Coin, 4, 0, 6, 0}, {Step::Coin, -1, 0, 6, 0}}},
        {"a take the balance cannot pay takes nothing; never below zero", On(),
         {{Step::Coin, 0, 1, 1, 0}, {Step::Take, 2, 0, 1, 0}, {Step::Take, -3, 0, 1, 0},
          {Step::Coin, 0, 1, 2, 0}, {Step::Take, 2, 1, 0, 2}, {Step::Take, 1, 0, 0, 2}}},
        {"a song played spends its share, a failed one gives it back, once", On(),
         {{Step::Coin, 1, 5, 5, 0}, {Step::Take, 2, 1, 3, 2}, {Step::Take, 2, 1, 1, 4},
          {Step::Settle, 2, 0, 1, 2}, {Step::GiveBack, 2, 0, 3, 0}, {Step::GiveBack, 2, 0, 3, 0}}},
        {"by hand: bounded at one time and in all", On(),
         {{Step::ByHand, 0, 0, 0, 0}, {Step::ByHand, -5, 0, 0, 0}, {Step::ByHand, 5000, 1000, 1000, 0},
          {Step::ByHand, 1000, 1000, 2000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        // Starts from an empty stored record, so the balance begins at 0.
        CreditLedger ledger(store, {}, kToday);
        ledger.setRules(c.rules);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            // Settle and GiveBack return nothing, so their steps expect 0 here.
            int returned = 0;
            switch (step.kind) {
                case Step::Coin: returned = ledger.insertCoin(step.amount); break;
                case Step::ByHand: returned = ledger.addByHand(step.amount); break;
                case Step::Take: returned = ledger.take(step.amount) ? 1 : 0; break;
                case Step::Settle: ledger.settle(step.amount); break;
                case Step::GiveBack: ledger.giveBack(step.amount); break;
            }
            EXPECT_EQ(returned, step.returned);
            EXPECT_EQ(ledger.balance(), step.balance);
            EXPECT_EQ(ledger.held(), step.held);
            EXPECT_GE(ledger.balance(), 0);
            // Whatever changed reached the store before the call returned.
            if (!store.saves.empty()) {
                // The last record saved must equal the ledger's current record, which shows every
                // change was stored before the call returned.
                EXPECT_EQ(store.saves.back(), ledger.record());
            }
        }
    }
}

TEST(CreditLedgerTest, CountsCoinsAndSongsUntilTheOperatorResetsThem) {
    MemoryStore store;
    CreditLedger ledger(store, {}, kToday);
    ledger.setRules(On());
    // Coins on inputs 0, 1 and 1 give 1 + 5 + 5 credits, and 3 more come by hand: 14 in all.
    // Taking and settling 2 leaves 12 and counts one paid song.
    ledger.insertCoin(0);
    ledger.insertCoin(1);
    ledger.insertCoin(1);
    ledger.addByHand(3);
    ASSERT_TRUE(ledger.take(2));
    ledger.settle(2);
    EXPECT_EQ(ledger.counters().since, kToday);
    EXPECT_EQ(ledger.counters().coins, (std::array<std::int64_t, kCoinInputs>{1, 2, 0, 0}));
    EXPECT_EQ(ledger.counters().songsPaid, 1);
    EXPECT_EQ(ledger.counters().creditsByHand, 3);

    // Resetting clears the coin, song and by-hand counts and sets a new "since", but leaves the
    // balance untouched.
    ledger.resetCounters(kToday.addDays(3));
    EXPECT_EQ(ledger.counters(), (CreditCounters{kToday.addDays(3), {}, 0, 0}));
    EXPECT_EQ(ledger.balance(), 12);  // a reset of the counters is no reset of the guests' credits
}

TEST(CreditLedgerTest, StartsFromTheStoredRecordWithHeldCreditsGivenBack) {
    struct Case {
        CreditBalance stored;
        int balance;
        bool saved;  // whether the start itself wrote the record
    };
    // Held credits from a stored record go back into the balance at start, so {7, 4} starts at 11
    // and is saved at once. Values out of bounds move to the nearest bound.
    const Case cases[] = {
        {{7, 0}, 7, false},                       // as it was left
        {{7, 4}, 11, true},                       // songs paid, then the program stopped
        {{-3, -1}, 0, false},                     // out of bounds: the nearest bound
        {{kMaxCredits, 5}, kMaxCredits, true},    // never past the most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        MemoryStore store;
        CreditRecord stored;
        stored.credits = c.stored;
        stored.counters.since = kToday;
        // The ledger starts a day later, yet "since" keeps the stored day.
        CreditLedger ledger(store, stored, kToday.addDays(1));
        EXPECT_EQ(ledger.balance(), c.balance);
        EXPECT_EQ(ledger.held(), 0);
        EXPECT_EQ(!store.saves.empty(), c.saved);
        EXPECT_EQ(ledger.counters().since, kToday);
    }
}

TEST(CreditLedgerTest, AFailedWriteKeepsTheCreditsAndIsTold) {
    MemoryStore store;
    CreditLedger ledger(store, {}, kToday);
    ledger.setRules(On());
    store.failing = true;
    // The failed save still leaves 5 credits in the ledger, and saved() reports the failure. The
    // next successful save writes 6, which includes the earlier coin.
    ledger.insertCoin(1);
    EXPECT_FALSE(ledger.saved());
    EXPECT_EQ(ledger.balance(), 5);
    store.failing = false;
    ledger.insertCoin(0);
    EXPECT_TRUE(ledger.saved());
    EXPECT_EQ(store.saves.back().credits.balance, 6);
}

TEST(CreditRulesTest, WholeAlbumPricesAndTheirShares) {
    struct Case {
        AlbumPricing pricing;
        int songPrice;
        int albumPrice;
        int songs;
        int price;
    };
    // With a set price the album costs the lower of that price and the songs one by one. For
    // example, 3 songs at 2 each give min(10, 6) = 6. By songs, a song price of 500 is bounded to
    // 100, so 33 songs cost 3300.
    const Case cases[] = {
        {AlbumPricing::BySongs, 2, 10, 7, 14},
        {AlbumPricing::SetPrice, 2, 10, 7, 10},
        {AlbumPricing::SetPrice, 2, 10, 3, 6},    // never more than the songs one by one
        {AlbumPricing::SetPrice, 2, 10, 0, 0},
        {AlbumPricing::BySongs, 500, 10, 33, 3300},  // the price bounded to 100 a song
        {AlbumPricing::SetPrice, 1, 0, 5, 1},     // a set price of 0 is 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songs);
        CreditRules rules = On({1, 0, 0, 0}, c.songPrice);
        rules.albumPricing = c.pricing;
        rules.albumPrice = c.albumPrice;
        const int price = WholeAlbumPrice(rules, c.songs);
        EXPECT_EQ(price, c.price);
        // The price is split into one share per song. No share exceeds the last share by more than
        // 1, and the shares must add up to the price exactly.
        const QList<int> shares = PriceShares(price, c.songs);
        ASSERT_EQ(shares.size(), c.songs);
        int sum = 0;
        for (int share : shares) {
            sum += share;
            EXPECT_LE(share - shares.back(), 1);
        }
        EXPECT_EQ(sum, price);
    }
}

// press returns the index of the coin input a press counts for, or nothing when it does not count.
// A key counts again only after a real release and a later press.
TEST(CoinPressesTest, AHeldOrRepeatedKeyCountsOncePerPress) {
    CoinPresses presses;
    presses.setKeys({Qt::Key_5, Qt::Key_F9, 0, 0});
    struct Event {
        bool down;
        int key;
        bool autoRepeat;
        std::uint64_t ms;
        std::optional<int> counted;
    };
    const Event events[] = {
        {true, Qt::Key_5, false, 1000, 0},
        {true, Qt::Key_5, true, 1500, std::nullopt},   // the keyboard's repeats, marked
        {false, Qt::Key_5, true, 1530, std::nullopt},  // X11 sends a release before each repeat
        {true, Qt::Key_5, true, 1530, std::nullopt},
        {false, Qt::Key_5, false, 1560, std::nullopt}, // a repeat the window system did not mark
        {true, Qt::Key_5, false, 1560, std::nullopt},
        {true, Qt::Key_5, false, 1590, std::nullopt},  // a second press without a release: held
        {true, Qt::Key_F9, false, 1600, 1},            // another input meanwhile
        {false, Qt::Key_5, false, 1700, std::nullopt},
        {true, Qt::Key_5, false, 1800, 0},             // pressed again
        {false, Qt::Key_5, false, 1850, std::nullopt},
        {true, Qt::Key_5, false, 1850 + CoinPresses::kRepeatGapMs, 0},  // the next coin, soon
        {true, Qt::Key_A, false, 1900, std::nullopt},  // no coin key
        {true, 0, false, 1900, std::nullopt},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.ms);
        if (event.down) {
            // With release at 1850 and a new press kRepeatGapMs later, the press counts as a new
            // coin.
            EXPECT_EQ(presses.press(event.key, event.autoRepeat, event.ms), event.counted);
        } else {
            presses.release(event.key, event.autoRepeat, event.ms);
        }
    }
    // The window lost the keyboard while the keys were down: the next press counts.
    presses.forgetHeld();
    EXPECT_EQ(presses.press(Qt::Key_F9, false, 5000), 1);
}

TEST(CoinPressesTest, CommandAndDesktopKeysCannotBeCoinKeys) {
    const CoinKeyCodes others{Qt::Key_F9, 0, 0, 0};
    // Key 0, command keys, modifier keys, key combinations and F9 are all refused. F9 is refused
    // because the other inputs already use it.
    const int refused[] = {0, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_F1, Qt::Key_Shift,
                           (Qt::ControlModifier | Qt::Key_M).toCombined(),
                           (Qt::AltModifier | Qt::Key_F4).toCombined(), Qt::Key_F9};
    // A refusal is a non-empty text. An empty result means the key is accepted.
    for (int key : refused) EXPECT_FALSE(CoinKeyRefusal(key, others).isEmpty()) << key;
    for (int key : {int(Qt::Key_F10), int(Qt::Key_5), int(Qt::Key_C)}) {
        EXPECT_TRUE(CoinKeyRefusal(key, others).isEmpty()) << key;
    }
    EXPECT_TRUE(TypesADigit(Qt::Key_5));
    EXPECT_FALSE(TypesADigit(Qt::Key_F10));
}

}  // namespace
}  // namespace platterix
