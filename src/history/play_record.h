#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace platterix {

// One song that began to sound: when (milliseconds since the epoch), which (its path, as the
// Album names it, its title and its Album), and whether a visitor chose it or it came at
// random.
struct PlayStart {
    std::int64_t startedMs = 0;
    QString path;
    QString title;
    QString album;      // the Album's name
    QString albumPath;  // its playlist
    bool chosen = false;
};

// A period of the history: [fromMs, toMs).
struct HistoryPeriod {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
};

// One line of a "most played" list.
struct PlayCount {
    QString key;    // a song's path, or an Album's playlist
    QString title;  // the song's title, or the Album's name
    QString album;  // the song's Album (empty in the Albums' list)
    int plays = 0;
    std::int64_t playedMs = 0;  // how long it sounded in all
};

struct MostPlayed {
    HistoryPeriod period;
    QList<PlayCount> songs;
    QList<PlayCount> albums;
    bool failed = false;  // the database could not be read
};

// A play that random play remembers: which song, when.
struct RecentPlay {
    QString path;
    std::int64_t startedMs = 0;
};

}  // namespace platterix
