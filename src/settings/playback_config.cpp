/*
 * Reads and writes the no-repeat rule and the crossfade length in ProgramConfig, bounding each
 * value both when read and when written. WholeNumber parses leniently and clamps before the cast
 * to int, so a huge stored number cannot overflow; the callers then apply their own narrower
 * bounds.
 */
#include "playback_config.h"

#include <algorithm>

namespace platterix {
namespace {

const QString kSongsKey = QStringLiteral("random/noRepeatSongs");
const QString kHoursKey = QStringLiteral("random/noRepeatHours");
const QString kCrossfadeKey = QStringLiteral("playback/crossfadeSeconds");

int WholeNumber(const ProgramConfig& config, const QString& key, int fallback) {
    bool ok = false;
    const qlonglong value = config.value(key).trimmed().toLongLong(&ok);
    if (!ok) return fallback;
    // Example: a stored 99999999999 becomes 1000000 here, and bounded() then makes songs 5000.
    return static_cast<int>(std::clamp<qlonglong>(value, -1, 1000000));
}

}  // namespace

NoRepeatRule NoRepeatRule::bounded() const {
    // Negative values become 0: hours -1 gives 0, meaning no hour limit.
    return {std::clamp(songs, 0, kMaxSongs), std::clamp(hours, 0, kMaxHours)};
}

// Built once on the first call; the order is the menu order.
const QList<NoRepeatChoice>& NoRepeatChoices() {
    static const QList<NoRepeatChoice> choices{
        {"Off", {0, 0}},
        {"For 20 Songs", {20, 0}},
        {"For 50 Songs", {50, 0}},
        {"For 100 Songs", {100, 0}},
        {"For 200 Songs", {200, 0}},
        {"For 1 Hour", {0, 1}},
        {"For 4 Hours", {0, 4}},
        {"For 24 Hours", {0, 24}},
    };
    return choices;
}

NoRepeatRule ReadNoRepeatRule(const ProgramConfig& config) {
    NoRepeatRule rule;
    rule.songs = WholeNumber(config, kSongsKey, NoRepeatRule::kDefaultSongs);
    // A missing or non-numeric hours value means no hour limit.
    rule.hours = WholeNumber(config, kHoursKey, 0);
    return rule.bounded();
}

void RememberNoRepeatRule(ProgramConfig& config, const NoRepeatRule& rule) {
    const NoRepeatRule kept = rule.bounded();
    config.setValue(kSongsKey, QString::number(kept.songs));
    config.setValue(kHoursKey, QString::number(kept.hours));
}

int BoundedCrossfadeSeconds(int seconds) {
    // Out-of-range lengths are turned off rather than clamped: 13 gives 0, while 12 stays 12.
    return seconds >= kMinCrossfadeSeconds && seconds <= kMaxCrossfadeSeconds ? seconds : 0;
}

int ReadCrossfadeSeconds(const ProgramConfig& config) {
    return BoundedCrossfadeSeconds(WholeNumber(config, kCrossfadeKey, 0));
}

void RememberCrossfadeSeconds(ProgramConfig& config, int seconds) {
    config.setValue(kCrossfadeKey, QString::number(BoundedCrossfadeSeconds(seconds)));
}

}  // namespace platterix
