#include "jukebox_screen/play_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

namespace platterix {

std::optional<int> AddSong(PlayQueue& queue, int& queueLast, const QString& title,
                           const QString& path, int album) {
    if (queueLast >= kLastQueuePosition) return std::nullopt;
    ++queueLast;
    const auto at = static_cast<std::size_t>(queueLast);
    queue.QueueTitles[at] = title;
    queue.QueuePaths[at] = path;
    queue.QueueAlbums[at] = album;
    return queueLast;
}

void ShiftTowardsHead(PlayQueue& queue, int& queueLast) {
    // Position 33 is never filled, so the last used position takes empty values.
    std::shift_left(queue.QueueTitles.begin(), queue.QueueTitles.end(), 1);
    std::shift_left(queue.QueuePaths.begin(), queue.QueuePaths.end(), 1);
    std::shift_left(queue.QueueAlbums.begin(), queue.QueueAlbums.end(), 1);
    queue.QueueTitles.back().clear();
    queue.QueuePaths.back().clear();
    queue.QueueAlbums.back() = 0;
    queueLast = std::max(queueLast - 1, -1);
}

void ClearQueue(PlayQueue& queue, int& queueLast) {
    queue = PlayQueue();
    queueLast = -1;
}

QString SongLine(const Catalogue& catalogue, int album, int line) {
    if (album < 0 || album >= kAlbumSlots || line < 0 || line > kLastAlbumLine) return {};
    return catalogue.AlbumLines(album, line);
}

double ClockSeededRandom::draw() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::mt19937_64 engine(static_cast<std::uint64_t>(now));
    // The top 53 bits as a fraction: never 1.
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

std::optional<RandomSongLine> PickRandomSongLine(const Catalogue& catalogue, RandomSource& random) {
    const int albumCount = std::min<int>(catalogue.AlbumCount, kAlbumSlots - 1);
    if (albumCount < 1) return std::nullopt;

    const double r1 = random.draw();
    // A source straying outside [0, 1) must not lead outside the Catalogue.
    const int album = std::clamp(static_cast<int>(r1 * albumCount) + 1, 1, albumCount);

    const double r2 = random.draw();
    const int lineCount = catalogue.AlbumLineCounts[static_cast<std::size_t>(album)];
    int line = static_cast<int>(lineCount * r2 + 1);
    if (line % 2 == 0) ++line;
    if (line <= 1) line = 3;
    return RandomSongLine{album, line};
}

void PlaceAtHead(PlayQueue& queue, const Catalogue& catalogue, const RandomSongLine& pick) {
    queue.QueueAlbums[0] = pick.album;
    queue.QueuePaths[0] = SongLine(catalogue, pick.album, pick.line);
    queue.QueueTitles[0] = QLatin1Char(' ') + SongLine(catalogue, pick.album, pick.line - 1);
}

}  // namespace platterix
