/*
 * Keeps the phones admitted by code, each under a random token, and for each address the times of
 * its recent requests and wrong codes, in sliding 10-minute windows that are trimmed whenever they
 * are touched. mayRequest checks a request against the phone's and its address's waiting songs and
 * rates, and noteQueued records it only once the song is really queued. Wrong codes are counted
 * per address and across all addresses, and the shared count sets a bar on new phones. Every map
 * here is capped at 1000 entries by dropping the one seen longest ago; FloodGate separately meters
 * every call per address.
 */
#include "phone/phone_book.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace platterix {

namespace {

// Fills `count` 32-bit words; newToken asks for kTokenBytes / 4 = 8 of them.
void SystemBytes(quint32* words, qsizetype count) {
    QRandomGenerator::system()->fillRange(words, count);
}

// Drops the times that lie 10 minutes or more before `nowMs`.
void Expire(std::deque<qint64>& times, qint64 nowMs) {
    while (!times.empty() && nowMs - times.front() >= kRequestWindowMs) times.pop_front();
}

// The entry of `map` seen longest ago.
template <typename Map>
typename Map::iterator LongestUnseen(Map& map) {
    // A linear scan of the whole map, of at most 1000 entries. Callers use it only when the map is
    // full, so it never runs on an empty one.
    return std::min_element(map.begin(), map.end(), [](const auto& a, const auto& b) {
        return a.lastSeenMs < b.lastSeenMs;
    });
}

}  // namespace

QString PhoneRefusalText(PhoneRefusal refusal) {
    switch (refusal) {
    case PhoneRefusal::None: return {};
    case PhoneRefusal::UnknownPhone: return QStringLiteral("Type the jukebox's code first.");
    case PhoneRefusal::PhoneWaiting:
    case PhoneRefusal::AddressWaiting:
        return QStringLiteral("Your songs are still waiting: ask again when one has played.");
    case PhoneRefusal::PhoneRate:
    case PhoneRefusal::AddressRate:
        return QStringLiteral("You have asked for enough songs for now: try again later.");
    case PhoneRefusal::CreditsOn:
        return QStringLiteral("Songs are chosen on the jukebox while it takes coins.");
    case PhoneRefusal::QueueFull: return QStringLiteral("The queue is full: try again later.");
    case PhoneRefusal::NoSuchSong: return QStringLiteral("That song is not on the jukebox.");
    case PhoneRefusal::RequestsOff: return QStringLiteral("Requests are off.");
    }
    return {};
}

PhoneBook::PhoneBook(PhoneLimits limits, ByteSource source)
    : limits_(limits), source_(source ? std::move(source) : ByteSource(SystemBytes)) {}

// 32 bytes in base64url make 43 characters (30 bytes give 40, the last 2 give 3), which is
// kTokenLength. So find and TokenShaped can refuse any other length at once.
QString PhoneBook::newToken() {
    std::array<quint32, kTokenBytes / 4> words{};
    source_(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), kTokenBytes);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Creates the entry on first sight, evicting the longest-unseen address when 1000 are held. It
// trims both windows so the counts read next are current. The reference stays good only until
// addresses_ next gains or loses an entry.
PhoneBook::AddressState& PhoneBook::addressOf(const QString& address, qint64 nowMs) {
    auto it = addresses_.find(address);
    if (it == addresses_.end()) {
        if (addresses_.size() >= kMaxAddresses) addresses_.erase(LongestUnseen(addresses_));
        it = addresses_.insert(address, AddressState{});
    }
    it->lastSeenMs = nowMs;
    Expire(it->requests, nowMs);
    Expire(it->wrongCodes, nowMs);
    return *it;
}

bool PhoneBook::mayTryCode(const QString& address, qint64 nowMs) {
    return int(addressOf(address, nowMs).wrongCodes.size()) < kWrongCodesPerWindow;
}

// The address's count rises even while barred, but the shared count does not, so guesses made
// during a bar never start the next one. The 30th wrong code within 10 minutes returns true once
// and sets the bar to now + 600000 ms; the 29th returns false.
bool PhoneBook::noteWrongCode(const QString& address, qint64 nowMs) {
    addressOf(address, nowMs).wrongCodes.push_back(nowMs);
    if (codesBarred(nowMs)) return false;
    Expire(wrongCodesInAll_, nowMs);
    wrongCodesInAll_.push_back(nowMs);
    if (int(wrongCodesInAll_.size()) < kWrongCodesInAll) return false;
    barredUntilMs_ = nowMs + kRequestWindowMs;
    wrongCodesInAll_.clear();  // counted afresh once the bar is over
    return true;
}

void PhoneBook::liftCodeBar() {
    barredUntilMs_ = 0;
    wrongCodesInAll_.clear();
}

const PhoneSession& PhoneBook::admit(const QString& address, qint64 nowMs) {
    if (phones_.size() >= kMaxPhones) phones_.erase(LongestUnseen(phones_));
    PhoneSession phone;
    phone.token = newToken();
    phone.pageToken = newToken();
    phone.address = address;
    phone.lastSeenMs = nowMs;
    return *phones_.insert(phone.token, phone);
}

const PhoneSession* PhoneBook::find(QStringView token, qint64 nowMs) {
    // Empty or wrong-length text is refused without building a key. A found phone's lastSeenMs is
    // refreshed, which keeps sessions in use away from eviction.
    if (token.size() != kTokenLength) return nullptr;
    const auto it = phones_.find(token.toString());
    if (it == phones_.end()) return nullptr;
    it->lastSeenMs = nowMs;
    return &*it;
}

std::vector<QueuedSong> PhoneBook::StillWaiting(const std::vector<QueuedSong>& pending,
                                                const std::vector<QueuedSong>& waiting) {
    // Each waiting song vouches for one pending song only. With pending [A, A, B] and waiting [A,
    // C] the result is [A]: the second A finds the queue's only A already taken, and B is gone.
    std::vector<bool> taken(waiting.size(), false);
    std::vector<QueuedSong> still;
    for (const QueuedSong& song : pending) {
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (!taken[i] && waiting[i] == song) {
                taken[i] = true;
                still.push_back(song);
                break;
            }
        }
    }
    return still;
}

void PhoneBook::dropKeptPending(PhoneSession& phone, const std::vector<QueuedSong>& waiting) {
    phone.pending = StillWaiting(phone.pending, waiting);
}

// Records nothing; noteQueued does that. This phone's pending list, and that of every other phone
// on the same address, is pruned first, so played songs free their places. The first failing check
// is reported; with the default limits an address may have 4 songs waiting and 10 requests per
// window.
PhoneRefusal PhoneBook::mayRequest(QStringView token, const QString& address, qint64 nowMs,
                                   const std::vector<QueuedSong>& waiting) {
    if (token.size() != kTokenLength) return PhoneRefusal::UnknownPhone;
    const auto it = phones_.find(token.toString());
    if (it == phones_.end()) return PhoneRefusal::UnknownPhone;
    PhoneSession& phone = *it;
    phone.lastSeenMs = nowMs;
    Expire(phone.requests, nowMs);
    dropKeptPending(phone, waiting);
    AddressState& place = addressOf(address, nowMs);

    if (int(phone.pending.size()) >= limits_.songsWaiting) return PhoneRefusal::PhoneWaiting;
    int addressWaiting = 0;
    for (PhoneSession& other : phones_) {
        if (other.address != address) continue;
        if (&other != &phone) dropKeptPending(other, waiting);
        addressWaiting += int(other.pending.size());
    }
    if (addressWaiting >= kAddressShare * limits_.songsWaiting) return PhoneRefusal::AddressWaiting;
    if (int(phone.requests.size()) >= limits_.requestsPerWindow) return PhoneRefusal::PhoneRate;
    if (int(place.requests.size()) >= kAddressShare * limits_.requestsPerWindow) {
        return PhoneRefusal::AddressRate;
    }
    return PhoneRefusal::None;
}

void PhoneBook::noteQueued(QStringView token, const QString& address, qint64 nowMs,
                           const QueuedSong& song) {
    // An unknown token is ignored, and no length check is needed, since a wrong one is simply not
    // found.
    const auto it = phones_.find(token.toString());
    if (it == phones_.end()) return;
    it->requests.push_back(nowMs);
    it->pending.push_back(song);
    addressOf(address, nowMs).requests.push_back(nowMs);
}

// Addresses and their counts stay, so forgetting phones resets neither rates nor wrong-code
// tallies.
void PhoneBook::forgetPhones() {
    phones_.clear();
}

// A new address starts with a full bucket of 40 tokens, refilled at 10 per second up to 40. An
// empty bucket holds 2.5 tokens 250 ms later, enough for two calls. A clock going backwards adds
// nothing, and a refused call takes no token.
bool FloodGate::admit(const QString& address, qint64 nowMs) {
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= kMaxAddresses) {
            buckets_.erase(std::min_element(buckets_.begin(), buckets_.end(),
                                            [](const Bucket& a, const Bucket& b) {
                                                return a.lastMs < b.lastMs;
                                            }));
        }
        it = buckets_.insert(address, Bucket{double(kFloodBurst), nowMs});
    }
    const double elapsed = std::max<qint64>(0, nowMs - it->lastMs) / 1000.0;
    it->tokens = std::min<double>(kFloodBurst, it->tokens + elapsed * kFloodPerSecond);
    it->lastMs = nowMs;
    if (it->tokens < 1.0) return false;
    it->tokens -= 1.0;
    return true;
}

}  // namespace platterix
