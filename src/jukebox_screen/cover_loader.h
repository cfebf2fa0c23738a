#pragma once

#include "catalogue/album_art.h"
#include "cover_cache.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>

namespace platterix {

// Finds and decodes the jukebox screen's covers off the screen's thread. The screen asks what
// it has for an Album; what is not ready is worked off by worker threads: the pictures of the
// page on the screen first, then those of the pages the visitor may turn to next. Each cover
// worked off is announced with `coverDone`, on the screen's thread. Decoded covers go to a
// CoverCache; which song carries the picture of an Album without a picture file is looked up
// once and kept. Both are forgotten by clear() (at each reload).
//
// Reading and decoding stay within the bounds of ReadPictureBytes and DecodePictureBytes; the
// destructor cancels the work under way (decoders stop at their next read) and waits for it.
class CoverLoader : public QObject {
    Q_OBJECT
public:
    // An Album's cover to find: its number, what its folder holds, and (when its picture is
    // to be looked for in its songs) its songs (SongsOfAlbum), or, when `songs` is empty, what
    // finds them: that looks on disk, and runs on a worker thread.
    struct Request {
        int album = 0;
        AlbumArt art;
        QList<PictureSource> songs;
        std::function<QList<PictureSource>()> findSongs;
    };

    // What there is for an Album right now.
    struct Cover {
        enum class State { Ready, None, Pending };
        State state = State::None;
        QImage picture;  // when Ready
    };

    explicit CoverLoader(int workers = 2, QObject* parent = nullptr);
    ~CoverLoader() override;
    CoverLoader(const CoverLoader&) = delete;
    CoverLoader& operator=(const CoverLoader&) = delete;

    // Ready: the picture decoded at `box`. None: no picture, or one that cannot be decoded.
    // Pending: not found or decoded yet (ask for it with showNow or ahead).
    Cover cover(int album, const AlbumArt& art, const QSize& box);
    // Whether the song that carries the Album's picture has been looked up.
    bool songsKnown(int album) const;
    // The song found to carry the Album's picture; none when no song does or not known yet.
    std::optional<PictureSource> songPicture(int album) const;

    // A new page: the requests not started are dropped.
    void newPage();
    // The covers of the page on the screen, worked off before anything asked ahead.
    void showNow(const QList<Request>& requests, const QSize& box);
    // The covers of the pages the visitor may turn to next.
    void ahead(const QList<Request>& requests, const QSize& box);

    // Forgets every cover, decoded or looked up, and every request not started; what is under
    // way is not announced.
    void clear();

    // For tests and measurements.
    const CoverCache& cache() const { return cache_; }
    bool isIdle() const;
    void waitUntilIdle() const;

signals:
    // A cover asked for has been worked off: `picture` is null when there is none, or when it
    // cannot be decoded.
    void coverDone(int album, const QImage& picture);

private:
    struct Job {
        Request request;
        QSize box;
        quint64 generation = 0;
    };
    Cover coverLocked(int album, const AlbumArt& art, const QSize& box);
    void enqueue(const QList<Request>& requests, const QSize& box, QList<Job>& queue);
    void startWorkers();
    void workOff();
    void work(const Job& job);
    void announce(const Job& job, const QImage& picture);

    mutable QMutex mutex_;
    CoverCache cache_;
    QHash<int, std::optional<PictureSource>> songPictures_;
    QList<Job> now_;
    QList<Job> ahead_;
    int running_ = 0;
    quint64 generation_ = 0;
    std::atomic<bool> cancelled_{false};
    const int workers_;
    mutable QThreadPool pool_;  // last: its threads use the members above
};

}  // namespace platterix
