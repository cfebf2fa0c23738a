/*
 * Loads album covers on a pool of worker threads from two queues under one mutex: now_ for the
 * page shown, worked first, and ahead_ for the likely next pages. coverLocked decides whether a
 * cover is ready, absent or pending from the AlbumArt, the song pictures found per album and the
 * CoverCache. Workers find a song picture when needed, decode and store it, and then announce it
 * through a queued call that emits coverDone. A generation counter, raised by clear and the
 * destructor, discards the results of work that started before it.
 */
#include "cover_loader.h"

#include "cover_picture.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace platterix {

CoverLoader::CoverLoader(int workers, QObject* parent)
    : QObject(parent), workers_(std::max(1, workers)) {
    pool_.setMaxThreadCount(workers_);
}

CoverLoader::~CoverLoader() {
    {
        QMutexLocker lock(&mutex_);
        now_.clear();
        ahead_.clear();
        // Raising the generation drops every announcement still in flight.
        ++generation_;
    }
    // Decoders and tag readers stop at their next read; nothing waits for a whole picture.
    cancelled_ = true;
    // Tasks capture this, so they must end before the members go.
    pool_.waitForDone();
}

CoverLoader::Cover CoverLoader::coverLocked(int album, const AlbumArt& art, const QSize& box) {
    std::optional<PictureSource> picture = art.picture;
    if (!picture && art.songsNext) {
        const auto known = songPictures_.constFind(album);
        // A song picture that has not been looked for yet is pending.
        if (known == songPictures_.cend()) return {Cover::State::Pending, {}};
        // The value may hold nothing when the songs carry no picture, which leads to None below.
        picture = *known;
    }
    if (!picture) return {Cover::State::None, {}};
    const std::optional<QImage> decoded = cache_.find(*picture, box);
    if (!decoded) return {Cover::State::Pending, {}};
    // A null image is the cached answer for a picture that cannot be decoded.
    if (decoded->isNull()) return {Cover::State::None, {}};
    return {Cover::State::Ready, *decoded};
}

CoverLoader::Cover CoverLoader::cover(int album, const AlbumArt& art, const QSize& box) {
    QMutexLocker lock(&mutex_);
    return coverLocked(album, art, box);
}

bool CoverLoader::songsKnown(int album) const {
    QMutexLocker lock(&mutex_);
    return songPictures_.contains(album);
}

std::optional<PictureSource> CoverLoader::songPicture(int album) const {
    QMutexLocker lock(&mutex_);
    return songPictures_.value(album);
}

// The generation is left as it is, so work already started still finishes and is announced.
void CoverLoader::newPage() {
    QMutexLocker lock(&mutex_);
    now_.clear();
    ahead_.clear();
}

void CoverLoader::enqueue(const QList<Request>& requests, const QSize& box, QList<Job>& queue) {
    {
        QMutexLocker lock(&mutex_);
        for (const Request& request : requests) {
            // Only pending covers are queued; ready and absent ones need no work.
            if (coverLocked(request.album, request.art, box).state == Cover::State::Pending)
                queue.append({request, box, generation_});
        }
    }
    // Called after the lock is released, because startWorkers takes the same lock again.
    startWorkers();
}

void CoverLoader::showNow(const QList<Request>& requests, const QSize& box) {
    enqueue(requests, box, now_);
}

void CoverLoader::ahead(const QList<Request>& requests, const QSize& box) {
    enqueue(requests, box, ahead_);
}

void CoverLoader::startWorkers() {
    QMutexLocker lock(&mutex_);
    // One task per queued job, up to workers_: with 4 workers and 2 jobs, 2 start.
    while (running_ < workers_ && running_ < now_.size() + ahead_.size()) {
        ++running_;
        pool_.start([this] { workOff(); });
    }
}

void CoverLoader::workOff() {
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex_);
            // The shown page's queue goes first; ahead_ is worked only when now_ is empty.
            QList<Job>& queue = now_.isEmpty() ? ahead_ : now_;
            if (queue.isEmpty() || cancelled_) {
                // running_ falls under the lock, so startWorkers sees a true count.
                --running_;
                return;
            }
            job = queue.takeFirst();
            const Cover known = coverLocked(job.request.album, job.request.art, job.box);
            if (known.state != Cover::State::Pending) {
                // Worked off in the meantime (asked twice): told all the same.
                announce(job, known.picture);
                continue;
            }
        }
        // Finding and decoding run without the lock.
        work(job);
    }
}

void CoverLoader::work(const Job& job) {
    const Request& request = job.request;
    std::optional<PictureSource> picture = request.art.picture;
    if (!picture && request.art.songsNext) {
        bool known = false;
        {
            QMutexLocker lock(&mutex_);
            const auto found = songPictures_.constFind(request.album);
            known = found != songPictures_.cend();
            if (known) picture = *found;
        }
        if (!known) {
            // The song list is fetched lazily, only when none was given.
            picture = FindSongPicture(request.songs.isEmpty() && request.findSongs
                                          ? request.findSongs()
                                          : request.songs,
                                      &cancelled_);
            if (cancelled_) return;
            QMutexLocker lock(&mutex_);
            // A clear in the meantime: nothing stale is stored.
            if (job.generation != generation_) return;
            songPictures_.insert(request.album, picture);
        }
    }
    QImage image;
    if (picture) {
        // Another worker may have decoded the same picture meanwhile.
        if (const std::optional<QImage> kept = cache_.find(*picture, job.box)) {
            image = *kept;
        } else {
            image = DecodePicture(*picture, job.box, &cancelled_);
            if (cancelled_) return;
            QMutexLocker lock(&mutex_);
            if (job.generation != generation_) return;
            // Null results are stored too, so an undecodable picture is not tried again.
            cache_.store(*picture, job.box, image);
        }
    }
    QMutexLocker lock(&mutex_);
    announce(job, image);
}

// Called with the lock held.
void CoverLoader::announce(const Job& job, const QImage& picture) {
    // The generation is checked here under the lock and again on the receiving thread, since a
    // clear can run between the two.
    if (job.generation != generation_) return;
    const quint64 generation = job.generation;
    const int album = job.request.album;
    // With this as context, the lambda runs on the loader's own thread.
    QMetaObject::invokeMethod(
        this,
        [this, generation, album, picture] {
            bool current = false;
            {
                QMutexLocker lock(&mutex_);
                current = generation == generation_;
            }
            if (current) emit coverDone(album, picture);
        },
        Qt::QueuedConnection);
}

void CoverLoader::clear() {
    QMutexLocker lock(&mutex_);
    now_.clear();
    ahead_.clear();
    ++generation_;
    // Unlike newPage, this also forgets decoded pictures and the song pictures found.
    cache_.clear();
    songPictures_.clear();
}

bool CoverLoader::isIdle() const {
    QMutexLocker lock(&mutex_);
    return running_ == 0 && now_.isEmpty() && ahead_.isEmpty();
}

void CoverLoader::waitUntilIdle() const {
    while (!isIdle()) QThread::msleep(5);
}

}  // namespace platterix
