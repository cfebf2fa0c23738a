/*
 * Keeps the guests' balance and the operator's counters in one record, handed to the store after
 * every change. Coins and credits added by hand raise the balance. take moves a price from the
 * balance into held, and each song then settles its share out of held or gives it back. The record
 * must be loaded before the ledger is built, since the constructor works on what was stored.
 */
#include "credit_ledger.h"

#include <algorithm>

namespace platterix {

namespace {

// Adds in 64 bits so that the sum cannot overflow int, then clamps it to 0..kMaxCredits: a balance
// of 99990 plus 20 gives 99999, and a sum below 0 gives 0.
int AddCredits(int balance, std::int64_t credits) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(balance) + credits, 0, kMaxCredits));
}

// Counters stop at kMaxCount rather than wrap, and never fall below 0.
void Count(std::int64_t& counter, std::int64_t by = 1) {
    counter = std::clamp<std::int64_t>(counter + by, 0, kMaxCount);
}

// Whatever was stored, within bounds.
CreditRecord Bounded(CreditRecord record) {
    CreditBalance& credits = record.credits;
    credits.balance = std::clamp(credits.balance, 0, kMaxCredits);
    credits.held = std::clamp(credits.held, 0, kMaxCredits);
    CreditCounters& counters = record.counters;
    for (std::int64_t& coins : counters.coins) coins = std::clamp<std::int64_t>(coins, 0, kMaxCount);
    counters.songsPaid = std::clamp<std::int64_t>(counters.songsPaid, 0, kMaxCount);
    counters.creditsByHand = std::clamp<std::int64_t>(counters.creditsByHand, 0, kMaxCount);
    return record;
}

}  // namespace

CreditLedger::CreditLedger(CreditStore& store, CreditRecord stored, QDate today, QObject* parent)
    : QObject(parent), store_(store), record_(Bounded(std::move(stored))) {
    const CreditRecord before = record_;
    CreditBalance& credits = record_.credits;
    credits.balance = AddCredits(credits.balance, credits.held);
    credits.held = 0;
    if (!record_.counters.since.isValid()) record_.counters.since = today;
    // Saves only when loading changed something (held credits returned, or a date set), so an
    // unchanged record is not written again at start.
    if (record_ != before) saved_ = store_.save(record_);
}

void CreditLedger::setRules(const CreditRules& rules) {
    rules_ = rules.bounded();
    emit changed();
}

int CreditLedger::insertCoin(int input) {
    if (!rules_.enabled || input < 0 || input >= kCoinInputs) return 0;
    const int before = record_.credits.balance;
    record_.credits.balance =
        AddCredits(before, rules_.creditsPerCoin[static_cast<std::size_t>(input)]);
    Count(record_.counters.coins[static_cast<std::size_t>(input)]);
    commit();
    // The credits actually added, less than the coin's value when the balance reaches kMaxCredits.
    return record_.credits.balance - before;
}

int CreditLedger::addByHand(int credits) {
    credits = std::clamp(credits, 0, kMaxCreditsByHand);
    if (credits == 0) return 0;
    const int before = record_.credits.balance;
    record_.credits.balance = AddCredits(before, credits);
    const int added = record_.credits.balance - before;
    // Counts only the credits that reached the balance, so the counter matches the balance's rise.
    Count(record_.counters.creditsByHand, added);
    commit();
    return added;
}

bool CreditLedger::take(int price) {
    // A price above the balance, or a negative one, takes nothing and saves nothing.
    if (price < 0 || price > record_.credits.balance) return false;
    if (price == 0) return true;
    record_.credits.balance -= price;
    record_.credits.held = AddCredits(record_.credits.held, price);
    commit();
    return true;
}

void CreditLedger::settle(int share) {
    // The song is counted even when its share is more than what is held; held stays at 0 or above.
    record_.credits.held = std::max(0, record_.credits.held - std::max(share, 0));
    Count(record_.counters.songsPaid);
    commit();
}

void CreditLedger::giveBack(int share) {
    // At most what is held comes back: a share of 5 with 3 held returns 3.
    share = std::clamp(share, 0, record_.credits.held);
    if (share == 0) return;
    record_.credits.held -= share;
    record_.credits.balance = AddCredits(record_.credits.balance, share);
    commit();
}

void CreditLedger::resetCounters(QDate today) {
    record_.counters = CreditCounters();
    record_.counters.since = today;
    commit();
}

void CreditLedger::commit() {
    // saved_ reflects only the latest save, and changed is emitted whether or not that save
    // succeeded.
    saved_ = store_.save(record_);
    emit changed();
}

}  // namespace platterix
