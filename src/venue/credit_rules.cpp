/*
 * Bounds the credit rules and derives prices and the screen's words from them. Prices are split
 * into per-song shares, so that the ledger can settle or give back each song on its own.
 */
#include "credit_rules.h"

#include <algorithm>

namespace platterix {

CreditRules CreditRules::bounded() const {
    CreditRules kept = *this;
    for (int& credits : kept.creditsPerCoin) credits = std::clamp(credits, 0, kMaxCreditsPerCoin);
    // Prices are at least 1 credit, whatever was configured.
    kept.songPrice = std::clamp(songPrice, 1, kMaxSongPrice);
    kept.albumPrice = std::clamp(albumPrice, 1, kMaxAlbumPrice);
    return kept;
}

int WholeAlbumPrice(const CreditRules& rules, int songs) {
    if (songs <= 0) return 0;
    const CreditRules kept = rules.bounded();
    const int oneByOne = songs * kept.songPrice;  // at most 33 × 100
    // With a set price of 10 and 3 songs at 1 credit, the Album costs 3, not 10.
    return kept.albumPricing == AlbumPricing::SetPrice ? std::min(kept.albumPrice, oneByOne)
                                                       : oneByOne;
}

QList<int> PriceShares(int price, int songs) {
    QList<int> shares;
    if (songs <= 0) return shares;
    price = std::max(price, 0);
    // The first price % songs shares get one extra credit: 10 over 3 gives 4, 3, 3.
    for (int i = 0; i < songs; ++i) shares.append(price / songs + (i < price % songs ? 1 : 0));
    return shares;
}

QString CreditsText(int balance) {
    return QStringLiteral("CREDITS %1").arg(balance);
}

QString InsertCoinText(int price, bool wholeAlbum) {
    return QStringLiteral("INSERT COIN \u00B7 %1 %2 %3")
        .arg(price)
        .arg(price == 1 ? QStringLiteral("CREDIT") : QStringLiteral("CREDITS"),
             wholeAlbum ? QStringLiteral("THE ALBUM") : QStringLiteral("A SONG"));
}

}  // namespace platterix
