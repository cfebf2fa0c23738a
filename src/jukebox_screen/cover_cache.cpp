/*
 * Keeps decoded pictures in a hash keyed by source and box, bounded by their total bytes, with
 * every method under one mutex. find also compares the kept source version and marks the entry as
 * used; store replaces an entry and evicts the least recently used.
 */
#include "cover_cache.h"

#include <QMutexLocker>

namespace platterix {

CoverCache::CoverCache(qint64 byteLimit) : byteLimit_(byteLimit) {}

QString CoverCache::keyOf(const PictureSource& source, const QSize& box) {
    // The same source at another size is a separate entry.
    return source.key() + QStringLiteral("@%1x%2").arg(box.width()).arg(box.height());
}

std::optional<QImage> CoverCache::find(const PictureSource& source, const QSize& box) const {
    QMutexLocker lock(&mutex_);
    const auto found = entries_.find(keyOf(source, box));
    // A stale entry is not removed here; the next store under its key replaces it.
    if (found == entries_.end() || !found->version.sameVersion(source)) return std::nullopt;
    found->lastUse = ++useCounter_;
    return found->image;
}

void CoverCache::store(const PictureSource& source, const QSize& box, const QImage& image) {
    QMutexLocker lock(&mutex_);
    const QString key = keyOf(source, box);
    const auto old = entries_.find(key);
    // Keeps bytes_ equal to the sum of the kept images when a key is stored again.
    if (old != entries_.end()) bytes_ -= old->image.sizeInBytes();
    entries_.insert(key, Entry{image, source, ++useCounter_});
    bytes_ += image.sizeInBytes();
    // The least recently used go until the pictures fit again; the newest always stays.
    while (bytes_ > byteLimit_ && entries_.size() > 1) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            // The new key is skipped, so a picture bigger than the limit stays on its own.
            if (it.key() != key && (oldest == entries_.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        bytes_ -= oldest->image.sizeInBytes();
        entries_.erase(oldest);
    }
}

void CoverCache::clear() {
    QMutexLocker lock(&mutex_);
    entries_.clear();
    bytes_ = 0;
}

qint64 CoverCache::bytes() const {
    QMutexLocker lock(&mutex_);
    return bytes_;
}

int CoverCache::count() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(entries_.size());
}

}  // namespace platterix
