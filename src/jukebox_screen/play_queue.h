#pragma once

#include "catalogue/model.h"

#include <QString>

#include <array>
#include <optional>

namespace platterix {

// The PlayQueue: position 0 is the song playing, 1..QueueLast the songs waiting. Its fill
// index is `ScreenState::QueueLast` (−1 when empty), which the window also reads to show the
// queue labels.
inline constexpr int kQueuePositions = 34;     // 0..33
inline constexpr int kLastQueuePosition = 32;  // 33 songs; 33 is only read by the shift

struct PlayQueue {
    // QueueTitles(i) is the caption of queue label `Label2(i)`.
    std::array<QString, kQueuePositions> QueueTitles;
    std::array<QString, kQueuePositions> QueuePaths;
    std::array<int, kQueuePositions> QueueAlbums{};
};

// Stores a song behind the last one. Returns its position, or nullopt when the queue already
// held 33 songs and the song is dropped.
std::optional<int> AddSong(PlayQueue& queue, int& queueLast, const QString& title,
                           const QString& path, int album);

// Drops position 0 and moves every later song one place towards the head.
void ShiftTowardsHead(PlayQueue& queue, int& queueLast);

// Empties every position (a reload: nothing queued, nothing left to shift back in).
void ClearQueue(PlayQueue& queue, int& queueLast);

// Line `line` of Album `album`, or the empty text when the pair lies outside the tables: a
// path line just above a full Album's last line does not exist.
QString SongLine(const Catalogue& catalogue, int album, int line);

// Uniform numbers in [0, 1), one per call.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double draw() = 0;
};

// Reseeds itself from the high-resolution clock before every draw.
class ClockSeededRandom : public RandomSource {
public:
    double draw() override;
};

// Where a random song lies: its Album and its path line (odd, at least 3).
struct RandomSongLine {
    int album;
    int line;
};

// Two draws: an Album among 1..AlbumCount, then a line within its count, moved onto a path
// line. The line may lie above the count, where the path is empty. Nothing (and no draw) when
// the Catalogue holds no Album.
std::optional<RandomSongLine> PickRandomSongLine(const Catalogue& catalogue, RandomSource& random);

// Puts the picked song at position 0: its Album, its path and a blank before its title.
void PlaceAtHead(PlayQueue& queue, const Catalogue& catalogue, const RandomSongLine& pick);

}  // namespace platterix
