#pragma once

#include "credit_rules.h"

#include <QDate>
#include <QObject>

#include <array>
#include <cstdint>

namespace platterix {

// The guests' credits: the balance they may spend, and the credits paid for chosen songs that
// have not played to their end yet (held, so that a song that cannot play, or a program that
// stops before it plays, gives them back).
struct CreditBalance {
    int balance = 0;
    int held = 0;

    bool operator==(const CreditBalance&) const = default;
};

// The operator's counters, since a date the operator can reset.
inline constexpr std::int64_t kMaxCount = 1'000'000'000'000'000;  // counters stop there

struct CreditCounters {
    QDate since;
    std::array<std::int64_t, kCoinInputs> coins{};  // coins (or bills) per input
    std::int64_t songsPaid = 0;                     // paid songs that played to their end
    std::int64_t creditsByHand = 0;                 // credits the operator added

    bool operator==(const CreditCounters&) const = default;
};

// What is stored together, in one write.
struct CreditRecord {
    CreditBalance credits;
    CreditCounters counters;

    bool operator==(const CreditRecord&) const = default;
};

// Where the record is kept. A save returns once the record is on disk, or false.
class CreditStore {
public:
    virtual ~CreditStore() = default;
    virtual bool save(const CreditRecord& record) = 0;
};

// The credit rules at work: coins in, songs paid, credits given back. Every change is saved
// before the call returns. The balance never goes below 0 nor past kMaxCredits, and a
// counter never overflows.
class CreditLedger : public QObject {
    Q_OBJECT
public:
    // Starts from what was stored; credits held for songs that never played to their end (the
    // program stopped, crashed or lost its power first) go back to the balance, and counters
    // without a date count from `today`.
    CreditLedger(CreditStore& store, CreditRecord stored, QDate today, QObject* parent = nullptr);

    const CreditRules& rules() const { return rules_; }
    void setRules(const CreditRules& rules);
    // Whether songs cost credits (otherwise: free play).
    bool enabled() const { return rules_.enabled; }

    int balance() const { return record_.credits.balance; }
    int held() const { return record_.credits.held; }
    const CreditCounters& counters() const { return record_.counters; }
    const CreditRecord& record() const { return record_; }
    // Whether the last change reached the store.
    bool saved() const { return saved_; }

    // A coin (or bill) at input 0..3: counted, and its credits added. Returns the credits
    // added (0 in free play, or for an input out of range).
    int insertCoin(int input);
    // The operator adds credits by hand (1..kMaxCreditsByHand). Returns the credits added.
    int addByHand(int credits);
    // Takes `price` credits for songs about to be queued: false, and nothing taken, when the
    // balance is short.
    bool take(int price);
    // A paid song played to its end: its share is spent.
    void settle(int share);
    // A paid song could not play (or was taken off the queue): its share comes back.
    void giveBack(int share);
    // The counters start again from `today`.
    void resetCounters(QDate today);

signals:
    void changed();

private:
    void commit();

    CreditStore& store_;
    CreditRules rules_;
    CreditRecord record_;
    bool saved_ = true;
};

}  // namespace platterix
