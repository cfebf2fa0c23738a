#pragma once

#include "ahead_queue.h"
#include "catalogue/picture_source.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSize>

#include <optional>

namespace platterix {

class CoverCache;

// Which song carries the picture of each Album that has no picture file. Finding it parses
// the songs' tags, so each Album is looked up once and the answer kept until clear() (at each
// reload). Albums of the pages the visitor may turn to next are looked up on a worker thread,
// and the pictures found there go to the cover cache to be decoded ahead. Used from the
// user-interface thread.
class SongCovers {
public:
    // An Album to look up: its number and its songs (SongsOfAlbum).
    struct Album {
        int number = 0;
        QList<PictureSource> songs;
    };

    explicit SongCovers(CoverCache& covers);
    SongCovers(const SongCovers&) = delete;
    SongCovers& operator=(const SongCovers&) = delete;

    bool isKnown(int album) const;
    // The song that carries the Album's picture; none when no song does or it is not known.
    std::optional<PictureSource> picture(int album) const;

    // Looks up these Albums now, side by side on the processor's cores, unless they are known.
    void find(const QList<Album>& albums);
    // Looks these up on the worker thread, in this order, unless they are known by then, and
    // has the cover cache decode the pictures found at `box`. Replaces the requests given
    // before that have not started.
    void findAhead(const QList<Album>& albums, const QSize& box);

    // Forgets every answer (and any request not yet started).
    void clear();
    void waitForFindingAhead() const;

private:
    CoverCache& covers_;
    mutable QMutex mutex_;
    QHash<int, std::optional<PictureSource>> found_;
    AheadQueue<Album> ahead_;  // last: its worker uses the members above
};

}  // namespace platterix
