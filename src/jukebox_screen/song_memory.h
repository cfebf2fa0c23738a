#pragma once

#include "catalogue/model.h"
#include "jukebox_screen/play_queue.h"
#include "settings/playback_config.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

namespace platterix {

// The songs that played lately (chosen or random), by path, newest last. Bounded: it keeps
// what the widest rule needs and forgets the rest.
class SongMemory {
public:
    static constexpr int kMaxRemembered = 20000;

    void setRule(const NoRepeatRule& rule) { rule_ = rule.bounded(); }
    const NoRepeatRule& rule() const { return rule_; }

    // A song started at `atMs` (milliseconds since the epoch).
    void played(const QString& path, std::int64_t atMs);
    void clear();
    int size() const { return static_cast<int>(plays_.size()); }

    // True when the rule keeps `path` out of random play at `nowMs`.
    bool blocks(const QString& path, std::int64_t nowMs) const;
    // When `path` last played, if it is remembered.
    std::optional<std::int64_t> lastPlayed(const QString& path) const;

private:
    struct Play {
        QString path;
        std::int64_t atMs;
        std::uint64_t number;
    };
    struct Latest {
        std::int64_t atMs;
        std::uint64_t number;
    };

    NoRepeatRule rule_;
    std::deque<Play> plays_;
    QHash<QString, Latest> latest_;
    std::uint64_t count_ = 0;  // plays ever remembered
};

// Draws tried before the whole Catalogue is looked through for a song the rule allows.
inline constexpr int kFreshDraws = 32;

// A random song line as PickRandomSongLine draws it, kept away from the songs `memory`
// blocks as far as the Catalogue allows: up to kFreshDraws draws; then, if each of them hit a
// blocked song, one more draw among every allowed song of the Catalogue, or, when the rule
// blocks them all, the song that played longest ago. A draw that lands on an empty path line
// is returned as it is (the caller draws again). Without memory, exactly one pick.
std::optional<RandomSongLine> PickFreshSongLine(const Catalogue& catalogue, RandomSource& random,
                                                const SongMemory* memory, std::int64_t nowMs);

}  // namespace platterix
