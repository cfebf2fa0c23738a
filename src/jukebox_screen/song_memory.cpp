/*
 * Remembers recent plays in a bounded deque, oldest first, and keeps a hash from each path to its
 * newest play, so a no-repeat rule can be checked per path without a scan. Each play gets a
 * running number, so the rule can count either hours since a path's newest play or songs played
 * after it. PickFreshSongLine draws random song lines and draws again when a line is blocked, and
 * falls back to scanning the whole Catalogue.
 */
#include "jukebox_screen/song_memory.h"

#include <algorithm>
#include <vector>

namespace platterix {

void SongMemory::played(const QString& path, std::int64_t atMs) {
    if (path.isEmpty()) return;
    // The running number tells a path's newer play apart from an older one, and gives the count of
    // songs played since any remembered play.
    const std::uint64_t number = count_++;
    plays_.push_back({path, atMs, number});
    latest_.insert(path, {atMs, number});
    while (static_cast<int>(plays_.size()) > kMaxRemembered) {
        const Play& oldest = plays_.front();
        const auto it = latest_.constFind(oldest.path);
        // Erase the hash entry only while it still points at this oldest play: if the path played
        // as numbers 5 and 900, dropping play 5 leaves its entry at 900.
        if (it != latest_.constEnd() && it->number == oldest.number) latest_.erase(it);
        plays_.pop_front();
    }
}

void SongMemory::clear() {
    plays_.clear();
    latest_.clear();
}

std::optional<std::int64_t> SongMemory::lastPlayed(const QString& path) const {
    const auto it = latest_.constFind(path);
    if (it == latest_.constEnd()) return std::nullopt;
    return it->atMs;
}

bool SongMemory::blocks(const QString& path, std::int64_t nowMs) const {
    const auto it = latest_.constFind(path);
    if (it == latest_.constEnd()) return false;
    // A rule in hours takes precedence; the song count is used only when hours is zero or less.
    if (rule_.hours > 0) return nowMs - it->atMs < std::int64_t(rule_.hours) * 3600 * 1000;
    // Songs that played after it.
    const std::uint64_t since = count_ - it->number - 1;
    return since < static_cast<std::uint64_t>(rule_.songs);
}

namespace {

// Every song line of the Catalogue with a path, split into those the rule allows and the one
// that played longest ago.
std::optional<RandomSongLine> PickAmongAll(const Catalogue& catalogue, RandomSource& random,
                                           const SongMemory& memory, std::int64_t nowMs) {
    std::vector<RandomSongLine> allowed;
    std::optional<RandomSongLine> oldest;
    std::int64_t oldestAt = 0;
    const int albumCount = std::min<int>(catalogue.AlbumCount, kAlbumSlots - 1);
    for (int album = 1; album <= albumCount; ++album) {
        const int lines = std::min<int>(catalogue.AlbumLineCounts[std::size_t(album)],
                                        kLastAlbumLine);
        for (int line = 3; line <= lines; line += 2) {
            const QString& path = catalogue.AlbumLines(album, line);
            if (path.isEmpty()) continue;
            if (!memory.blocks(path, nowMs)) {
                allowed.push_back({album, line});
                continue;
            }
            // A blocked path always has a remembered play, so the 0 fallback is not reached here.
            const std::int64_t at = memory.lastPlayed(path).value_or(0);
            if (!oldest || at < oldestAt) {
                oldest = RandomSongLine{album, line};
                oldestAt = at;
            }
        }
    }
    // Every song blocked: the one played longest ago. No line with a path at all: an empty result.
    if (allowed.empty()) return oldest;
    const double r = random.draw();
    const auto n = static_cast<int>(allowed.size());
    // The clamp keeps a draw of exactly 1.0 in range, since r * n would then equal n.
    return allowed[std::size_t(std::clamp(static_cast<int>(r * n), 0, n - 1))];
}

}  // namespace

std::optional<RandomSongLine> PickFreshSongLine(const Catalogue& catalogue, RandomSource& random,
                                                const SongMemory* memory, std::int64_t nowMs) {
    for (int draw = 0; draw < kFreshDraws; ++draw) {
        const std::optional<RandomSongLine> pick = PickRandomSongLine(catalogue, random);
        // With no memory, the first pick is returned, even an empty one.
        if (!pick || !memory) return pick;
        const QString path = SongLine(catalogue, pick->album, pick->line);
        if (path.isEmpty() || !memory->blocks(path, nowMs)) return pick;
    }
    // Only reached with a memory, because a null memory returns after the first draw.
    return PickAmongAll(catalogue, random, *memory, nowMs);
}

}  // namespace platterix
