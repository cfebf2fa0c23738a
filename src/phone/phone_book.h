#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <deque>
#include <functional>
#include <vector>

namespace platterix {

inline constexpr qint64 kRequestWindowMs = 10LL * 60 * 1000;  // "requests per 10 minutes"
inline constexpr int kMaxPhones = 1000;     // phones known at once; the longest unseen goes
inline constexpr int kMaxAddresses = 1000;  // addresses counted at once; likewise
inline constexpr int kWrongCodesPerWindow = 5;  // wrong codes from one address per 10 minutes
// Wrong codes from every address together: this many within 10 minutes and no new phone is let
// in for the next 10. A room of guests mistyping stays far below (each address may err 5
// times); someone with many addresses gets 30 guesses of the million codes per 10 minutes at
// most (under 0.5 % a day), and the operator is told.
inline constexpr int kWrongCodesInAll = 30;
// One address may do twice what one phone may (two guests sharing an address); a guest who
// throws the cookie away and types the code again stays within it.
inline constexpr int kAddressShare = 2;
inline constexpr int kTokenBytes = 32;           // random bytes of a phone's tokens
inline constexpr int kTokenLength = 43;          // their base64url text, without padding

// A song in the queue as a phone's request is recognised there: its Album and its path.
struct QueuedSong {
    int album = 0;
    QString path;
    bool operator==(const QueuedSong&) const = default;
};

// Why a phone's song was not queued (None: it may be).
enum class PhoneRefusal {
    None,
    UnknownPhone,     // no token, or one this jukebox did not give (or gave before a new code)
    PhoneWaiting,     // the phone's songs already wait in the queue, as many as it may have
    AddressWaiting,   // the same for its address
    PhoneRate,        // the phone asked as often as it may in 10 minutes
    AddressRate,      // the same for its address
    CreditsOn,        // songs cost credits and the operator lets no phone ask meanwhile
    QueueFull,        // 33 songs wait: the song would be dropped
    NoSuchSong,       // the Album or song is not in the Catalogue
    RequestsOff,      // the service is stopping
};
// The words the page shows for a refusal.
QString PhoneRefusalText(PhoneRefusal refusal);

struct PhoneLimits {
    int songsWaiting = 2;
    int requestsPerWindow = 5;
};

// A phone that typed the right code: its token (in its cookie) and the token of its page
// (sent with each request it makes, so that another site's page cannot ask in its name).
struct PhoneSession {
    QString token;
    QString pageToken;
    QString address;
    qint64 lastSeenMs = 0;
    std::deque<qint64> requests;      // when it asked, within the last 10 minutes
    std::vector<QueuedSong> pending;  // its songs that may still wait in the queue
};

// The phones, their addresses and what each may still do. Plain state: the clock is given.
class PhoneBook {
public:
    // Fills `bytes` with random bytes; the system's cryptographic source unless told.
    using ByteSource = std::function<void(quint32* words, qsizetype count)>;
    explicit PhoneBook(PhoneLimits limits = {}, ByteSource source = {});

    void setLimits(PhoneLimits limits) { limits_ = limits; }
    const PhoneLimits& limits() const { return limits_; }

    // Whether `address` may try a code now (it has not typed kWrongCodesPerWindow wrong
    // codes in the last 10 minutes), and counting a wrong one.
    bool mayTryCode(const QString& address, qint64 nowMs);
    // Counts a wrong code; true when it is the one that bars new phones (kWrongCodesInAll
    // from all addresses within 10 minutes).
    bool noteWrongCode(const QString& address, qint64 nowMs);
    // While barred, no code is tried from any address: phones already in go on.
    bool codesBarred(qint64 nowMs) const { return nowMs < barredUntilMs_; }
    qint64 barredUntilMs() const { return barredUntilMs_; }
    // A new code from the operator makes the guesses so far worthless: the bar is lifted.
    void liftCodeBar();

    // The right code was typed: a new phone with new tokens.
    const PhoneSession& admit(const QString& address, qint64 nowMs);
    // The phone of a cookie's token; null when unknown. Notes that it was seen.
    const PhoneSession* find(QStringView token, qint64 nowMs);

    // Whether the phone of `token`, calling from `address`, may have one more song queued
    // now; `waiting` is the queue's songs after the one playing.
    PhoneRefusal mayRequest(QStringView token, const QString& address, qint64 nowMs,
                            const std::vector<QueuedSong>& waiting);
    // Its song was queued.
    void noteQueued(QStringView token, const QString& address, qint64 nowMs, const QueuedSong& song);

    // A new code: every phone must type it again.
    void forgetPhones();
    int phoneCount() const { return int(phones_.size()); }
    int addressCount() const { return int(addresses_.size()); }

    // A phone's songs that still wait among `waiting`, each song of the queue counted for
    // one request only.
    static std::vector<QueuedSong> StillWaiting(const std::vector<QueuedSong>& pending,
                                                const std::vector<QueuedSong>& waiting);

private:
    struct AddressState {
        qint64 lastSeenMs = 0;
        std::deque<qint64> requests;
        std::deque<qint64> wrongCodes;
    };
    QString newToken();
    AddressState& addressOf(const QString& address, qint64 nowMs);
    void dropKeptPending(PhoneSession& phone, const std::vector<QueuedSong>& waiting);

    PhoneLimits limits_;
    ByteSource source_;
    QHash<QString, PhoneSession> phones_;  // by token
    QHash<QString, AddressState> addresses_;
    std::deque<qint64> wrongCodesInAll_;  // within the last 10 minutes, at most kWrongCodesInAll
    qint64 barredUntilMs_ = 0;
};

// Calls from one address come at most this fast: kFloodBurst at once, then kFloodPerSecond.
// A phone polling every 2 s and a guest typing a search stay far below.
inline constexpr int kFloodBurst = 40;
inline constexpr int kFloodPerSecond = 10;

// Counts every call by its address (a token bucket per address). Plain state.
class FloodGate {
public:
    // Whether a call from `address` may be served now; one that may not is answered "slow
    // down" at once, and does not count.
    bool admit(const QString& address, qint64 nowMs);
    int addressCount() const { return int(buckets_.size()); }

private:
    struct Bucket {
        double tokens = kFloodBurst;
        qint64 lastMs = 0;
    };
    QHash<QString, Bucket> buckets_;
};

}  // namespace platterix
