#pragma once

#include "catalogue/model.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>

namespace platterix {

inline constexpr int kQueuePositions = 34;     // 0..33
inline constexpr int kLastQueuePosition = 32;  // 33 songs; 33 is only read by the shift

// The PlayQueue: position 0 is the song playing, 1..QueueLast the songs waiting. It keeps
// its fill index with its columns, so that every position after `QueueLast` is empty and
// `QueueLast` stays within -1..32 whatever the caller does.
class PlayQueue {
public:
    // The last used position, -1 when the queue is empty.
    int QueueLast() const { return last_; }
    bool isEmpty() const { return last_ < 0; }

    // The columns at `position` (0..33). QueueTitles(i) is the caption of queue label
    // `Label2(i)`.
    const QString& QueueTitles(int position) const { return titles_.at(at(position)); }
    const QString& QueuePaths(int position) const { return paths_.at(at(position)); }
    int QueueAlbums(int position) const { return albums_.at(at(position)); }
    // The credits a guest paid for the song at `position` that it has not spent yet (it is
    // spent when the song plays to its end, given back when it cannot play); nothing for a
    // song chosen in free play or picked at random.
    std::optional<int> QueuePaid(int position) const { return paid_.at(at(position)); }
    // Takes the payment off the song at `position` (to spend it or give it back).
    std::optional<int> takePaid(int position) { return std::exchange(paid_.at(at(position)), std::nullopt); }
    // Whether the songs that wait fill the queue: a song added now would be dropped.
    bool isFull() const { return last_ >= kLastQueuePosition; }
    // How many songs can still be added.
    int room() const { return kLastQueuePosition - last_; }

    // Stores a song behind the last one. Returns its position, or nullopt when the queue
    // already held 33 songs and the song is dropped.
    std::optional<int> add(const QString& title, const QString& path, int album,
                           std::optional<int> paid = std::nullopt);

    // Drops position 0 and moves every later song one place towards the head.
    void shiftTowardsHead();

    // Empties every position (a reload, or giving up: nothing queued, nothing left to shift
    // back in).
    void clear();

    // The queue becomes this one song, at position 0.
    void replaceWith(const QString& title, const QString& path, int album);

private:
    static std::size_t at(int position) { return static_cast<std::size_t>(position); }

    std::array<QString, kQueuePositions> titles_;
    std::array<QString, kQueuePositions> paths_;
    std::array<int, kQueuePositions> albums_{};
    std::array<std::optional<int>, kQueuePositions> paid_{};
    int last_ = -1;
};

// Line `line` of Album `album`, or the empty text when the pair lies outside the tables: a
// path line just above a full Album's last line does not exist.
QString SongLine(const Catalogue& catalogue, int album, int line);

// Uniform numbers in [0, 1), one per call.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double draw() = 0;
};

// A 64-bit Mersenne Twister from a given seed: the same seed gives the same draws.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    double draw() override;

private:
    std::mt19937_64 engine_;
};

// Reseeds itself from the high-resolution clock before every draw: each draw is the first
// of a SeededRandom seeded with the clock.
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

// The queue becomes the picked song: its Album, its path and a blank before its title.
void PlaceAtHead(PlayQueue& queue, const Catalogue& catalogue, const RandomSongLine& pick);

}  // namespace platterix
