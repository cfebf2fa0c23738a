/*
 * Keeps cover images for search hits by Album, all at one side length, and finds missing ones on
 * an AheadQueue worker. covers() works under the mutex: it returns what is cached and asks for the
 * rest. find() runs on the worker without the lock. Under the lock, it stores its result only if
 * its generation and side are still current, and then posts coversReady() to the object's thread.
 * clear() drops everything, waits for the worker, and replaces the worker's file system.
 */
#include "jukebox_screen/search_covers.h"

#include "catalogue/album_art.h"
#include "catalogue/model.h"
#include "jukebox_screen/cover_picture.h"
#include "platform/file_system.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace platterix {

SearchCovers::SearchCovers(const FileSystem& fs, QObject* parent)
    : QObject(parent),
      screenFs_(fs),
      fs_(std::make_unique<FileSystem>(fs.driveMap())),
      ahead_(
          mutex_,
          [this](const Request& request, const QSize& box) {
              // A request counts as already done when the cover is cached at the current side.
              return box.width() == side_ && covers_.contains(request.album);
          },
          [this](const Request& request, const QSize& box, quint64 generation) {
              find(request, box, generation);
          }) {}

SearchCovers::~SearchCovers() {
    // find() passes closing_ to the tag search and the decoder.
    closing_ = true;  // the worker's finding and decoding stop at their next read
}

void SearchCovers::find(const Request& request, const QSize& box, quint64 generation) {
    AlbumArt art = FindAlbumArt(request.albumPath, *fs_);
    if (!art.picture && art.songsNext)
        art.picture = FindSongPicture(SongsOfPaths(request.songPaths, *fs_), &closing_);
    const QImage image = art.picture ? DecodePicture(*art.picture, box, &closing_) : QImage();
    {
        QMutexLocker lock(&mutex_);
        // A result is dropped when newer requests or a new side length have superseded it. A null
        // image is stored too, so an Album without a picture is not asked for again.
        if (generation != ahead_.generationLocked() || box.width() != side_) return;
        covers_.insert(request.album, image);
    }
    // Queued, so the signal is emitted on the object's thread rather than the worker's.
    QMetaObject::invokeMethod(this, [this] { emit coversReady(); }, Qt::QueuedConnection);
}

QList<QImage> SearchCovers::covers(const Catalogue& catalogue, const QList<int>& albums, int side) {
    QList<QImage> found;
    QList<Request> wanted;
    QMutexLocker lock(&mutex_);
    if (side != side_) {  // another size: those decoded are of no use
        covers_.clear();
        side_ = side;
    }
    for (int album : albums) {
        const auto cover = covers_.constFind(album);
        found.append(cover == covers_.cend() ? QImage() : *cover);
        // Cached Albums and out-of-range Album numbers are not requested. `found` still gets an
        // entry for each one, so its positions match `albums`.
        if (cover != covers_.cend() || album < 1 || album >= kAlbumSlots) continue;
        Request request{album, catalogue.AlbumPaths[album], {}};
        for (int k = 1; k <= catalogue.songCount(album); ++k) request.songPaths.append(catalogue.songPath(album, k));
        wanted.append(request);
    }
    // Only what the list shows now is wanted: requests for earlier lists go.
    ahead_.askLocked(wanted, QSize(side, side), true);
    return found;
}

void SearchCovers::clear() {
    {
        QMutexLocker lock(&mutex_);
        covers_.clear();
        ahead_.forgetLocked();
    }
    // The wait happens outside the lock, because the worker's find() needs the mutex to finish.
    ahead_.waitForDone();
    // The worker's file system is replaced only once the worker is done, so it is never swapped
    // under a running find().
    fs_ = std::make_unique<FileSystem>(screenFs_.driveMap());
}

void SearchCovers::waitForCovers() const {
    ahead_.waitForDone();
}

}  // namespace platterix
