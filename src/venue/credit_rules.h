#pragma once

#include <QList>
#include <QString>

#include <array>

namespace platterix {

// What songs cost when the jukebox takes coins. Off by default: free play.
inline constexpr int kCoinInputs = 4;           // coin acceptors and bill validators
inline constexpr int kMaxCredits = 99999;       // a balance never goes past this
inline constexpr int kMaxCreditsPerCoin = 100;  // a bill of the highest value
inline constexpr int kMaxSongPrice = 100;
inline constexpr int kMaxAlbumPrice = 1000;
inline constexpr int kMaxCreditsByHand = 1000;  // the operator's gift at one time

// A whole Album (the mini player's right click, a long press) costs its songs one by one, or
// a set price.
enum class AlbumPricing { BySongs, SetPrice };

struct CreditRules {
    bool enabled = false;
    // Credits each coin input gives; 0: the input gives nothing.
    std::array<int, kCoinInputs> creditsPerCoin{1, 0, 0, 0};
    int songPrice = 1;
    AlbumPricing albumPricing = AlbumPricing::BySongs;
    int albumPrice = 10;

    bool operator==(const CreditRules&) const = default;
    // Within the bounds above: a value outside them becomes the nearest bound.
    CreditRules bounded() const;
};

// What `songs` songs of a whole Album cost: their price one by one, or the set price but never
// more than one by one (a short Album, or a queue with room for only a few of its songs).
int WholeAlbumPrice(const CreditRules& rules, int songs);

// `price` split over `songs` songs, so that each song's share can be given back on its own:
// the shares differ by at most one credit and add up to the price.
QList<int> PriceShares(int price, int songs);

// The screen's words: the balance, and why a choice was refused.
QString CreditsText(int balance);
QString InsertCoinText(int price, bool wholeAlbum);

}  // namespace platterix
