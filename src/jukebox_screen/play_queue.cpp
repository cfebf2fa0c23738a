/*
 * Keeps the play queue as four parallel fixed arrays indexed by position, with last_ as the last
 * filled one, and picks random songs from the Catalogue for its head. add writes at last_ + 1
 * unless full, shiftTowardsHead moves every column one place left and blanks the final slot, and
 * replaceWith clears and stores one song at 0. PickRandomSongLine turns two draws from a
 * RandomSource into an Album and an odd line, and PlaceAtHead reads the title from the line just
 * above that path.
 */
#include "jukebox_screen/play_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

namespace platterix {

std::optional<int> PlayQueue::add(const QString& title, const QString& path, int album,
                                  std::optional<int> paid) {
    // Full at last_ == 32, so stored songs never go past position 32.
    if (isFull()) return std::nullopt;
    ++last_;
    titles_[at(last_)] = title;
    paths_[at(last_)] = path;
    albums_[at(last_)] = album;
    paid_[at(last_)] = paid;
    return last_;
}

void PlayQueue::shiftTowardsHead() {
    // Position 33 is never filled, so the last used position takes empty values.
    std::shift_left(titles_.begin(), titles_.end(), 1);
    std::shift_left(paths_.begin(), paths_.end(), 1);
    std::shift_left(albums_.begin(), albums_.end(), 1);
    std::shift_left(paid_.begin(), paid_.end(), 1);
    titles_.back().clear();
    paths_.back().clear();
    albums_.back() = 0;
    paid_.back().reset();
    // Shifting an empty queue leaves last_ at -1.
    last_ = std::max(last_ - 1, -1);
}

void PlayQueue::clear() {
    *this = PlayQueue();
}

void PlayQueue::replaceWith(const QString& title, const QString& path, int album) {
    clear();
    titles_[0] = title;
    paths_[0] = path;
    albums_[0] = album;
    last_ = 0;
}

QString SongLine(const Catalogue& catalogue, int album, int line) {
    // Pairs outside the tables give empty text instead of reaching the Catalogue.
    if (album < 0 || album >= kAlbumSlots || line < 0 || line > kLastAlbumLine) return {};
    return catalogue.AlbumLines(album, line);
}

double SeededRandom::draw() {
    // The top 53 bits as a fraction: never 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double ClockSeededRandom::draw() {
    // The clock's tick count is the seed of a fresh engine for this one draw.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return SeededRandom(static_cast<std::uint64_t>(now)).draw();
}

std::optional<RandomSongLine> PickRandomSongLine(const Catalogue& catalogue, RandomSource& random) {
    // Album numbers start at 1, so at most kAlbumSlots - 1 of them can be picked.
    const int albumCount = std::min<int>(catalogue.AlbumCount, kAlbumSlots - 1);
    if (albumCount < 1) return std::nullopt;

    const double r1 = random.draw();
    // A source straying outside [0, 1) must not lead outside the Catalogue.
    const int album = std::clamp(static_cast<int>(r1 * albumCount) + 1, 1, albumCount);

    const double r2 = random.draw();
    const int lineCount = catalogue.AlbumLineCounts[static_cast<std::size_t>(album)];
    // Example: 10 lines and r2 = 0.5 give 6, moved to 7; r2 near 0 gives 1, raised to 3; r2 = 0.95
    // gives 10, moved to 11, past the count.
    int line = static_cast<int>(lineCount * r2 + 1);
    if (line % 2 == 0) ++line;
    if (line <= 1) line = 3;
    return RandomSongLine{album, line};
}

void PlaceAtHead(PlayQueue& queue, const Catalogue& catalogue, const RandomSongLine& pick) {
    // The title comes from the line just before the path line, with a leading blank.
    queue.replaceWith(QLatin1Char(' ') + SongLine(catalogue, pick.album, pick.line - 1),
                      SongLine(catalogue, pick.album, pick.line), pick.album);
}

}  // namespace platterix
