/*
 * Remembers, per Album number, which song carries the Album's picture, or that none does. find()
 * answers now by parsing in parallel; findAhead() hands the Albums to ahead_'s worker, which
 * stores its answers and passes each picture found to the cover cache. found_ is shared with that
 * worker, so every read and write holds mutex_, and tag parsing is done outside it.
 */
#include "song_covers.h"

#include "catalogue/album_art.h"
#include "cover_cache.h"
#include "side_by_side.h"

#include <QMutexLocker>

#include <vector>

namespace platterix {

SongCovers::SongCovers(CoverCache& covers)
    : covers_(covers),
      ahead_(
          mutex_, [this](const Album& album, const QSize&) { return found_.contains(album.number); },
          [this](const Album& album, const QSize& box, quint64 generation) {
              const std::optional<PictureSource> picture = FindSongPicture(album.songs);
              {
                  QMutexLocker lock(&mutex_);
                  // The answer is dropped when ahead_'s generation differs from the one this
                  // request carried.
                  if (generation != ahead_.generationLocked()) return;
                  found_.insert(album.number, picture);
              }
              // The decode request is made after the lock has been released.
              if (picture) covers_.decodeAheadToo({*picture}, box);
          }) {}

bool SongCovers::isKnown(int album) const {
    QMutexLocker lock(&mutex_);
    return found_.contains(album);
}

std::optional<PictureSource> SongCovers::picture(int album) const {
    QMutexLocker lock(&mutex_);
    return found_.value(album);
}

void SongCovers::find(const QList<Album>& albums) {
    QList<Album> unknown;
    {
        QMutexLocker lock(&mutex_);
        for (const Album& album : albums) {
            // Only the list of unknown Albums is made under the lock; parsing happens without it.
            if (!found_.contains(album.number)) unknown.append(album);
        }
    }
    std::vector<std::optional<PictureSource>> answers(static_cast<std::size_t>(unknown.size()));
    RunSideBySide(answers.size(), [&](std::size_t k) {
        answers[k] = FindSongPicture(unknown[static_cast<qsizetype>(k)].songs);
    });
    QMutexLocker lock(&mutex_);
    // An Album listed twice is looked up twice, and the later answer is the one kept.
    for (std::size_t k = 0; k < answers.size(); ++k)
        found_.insert(unknown[static_cast<qsizetype>(k)].number, answers[k]);
}

void SongCovers::findAhead(const QList<Album>& albums, const QSize& box) {
    QMutexLocker lock(&mutex_);
    ahead_.askLocked(albums, box, true);
}

void SongCovers::clear() {
    QMutexLocker lock(&mutex_);
    found_.clear();
    ahead_.forgetLocked();
}

void SongCovers::waitForFindingAhead() const {
    ahead_.waitForDone();
}

}  // namespace platterix
