#include "cover_cache.h"

#include "side_by_side.h"

#include <QMutexLocker>

#include <vector>

namespace platterix {

CoverCache::CoverCache(qint64 byteLimit)
    : byteLimit_(byteLimit),
      ahead_(
          mutex_,
          [this](const PictureSource& source, const QSize& box) {
              return findLocked(source, box).has_value();
          },
          [this](const PictureSource& source, const QSize& box, quint64 generation) {
              const QImage image = DecodePicture(source, box);
              QMutexLocker lock(&mutex_);
              if (generation == ahead_.generationLocked()) storeLocked(source, box, image);
          }) {}

QString CoverCache::keyOf(const PictureSource& source, const QSize& box) {
    return source.key() + QStringLiteral("@%1x%2").arg(box.width()).arg(box.height());
}

std::optional<QImage> CoverCache::findLocked(const PictureSource& source, const QSize& box) {
    const auto found = entries_.find(keyOf(source, box));
    if (found == entries_.end() || !found->version.sameVersion(source)) return std::nullopt;
    found->lastUse = ++useCounter_;
    return found->image;
}

void CoverCache::storeLocked(const PictureSource& source, const QSize& box, const QImage& image) {
    const QString key = keyOf(source, box);
    const auto old = entries_.find(key);
    if (old != entries_.end()) bytes_ -= old->image.sizeInBytes();
    entries_.insert(key, Entry{image, source, ++useCounter_});
    bytes_ += image.sizeInBytes();
    // The least recently used go until the pictures fit again; the newest always stays.
    while (bytes_ > byteLimit_ && entries_.size() > 1) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it.key() != key && (oldest == entries_.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        bytes_ -= oldest->image.sizeInBytes();
        entries_.erase(oldest);
    }
}

QList<QImage> CoverCache::pictures(const QList<PictureSource>& sources, const QSize& box) {
    std::vector<QImage> result(static_cast<std::size_t>(sources.size()));
    std::vector<qsizetype> missing;
    {
        QMutexLocker lock(&mutex_);
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (auto found = findLocked(sources[i], box)) {
                result[static_cast<std::size_t>(i)] = *found;
            } else {
                missing.push_back(i);
            }
        }
        // The visitor went somewhere else: what was asked ahead is not wanted first any more.
        if (!missing.empty()) ahead_.clearLocked();
    }
    if (!missing.empty()) {
        RunSideBySide(missing.size(), [&](std::size_t k) {
            result[static_cast<std::size_t>(missing[k])] = DecodePicture(sources[missing[k]], box);
        });
        QMutexLocker lock(&mutex_);
        for (qsizetype i : missing) storeLocked(sources[i], box, result[static_cast<std::size_t>(i)]);
    }
    return QList<QImage>(result.begin(), result.end());
}

QImage CoverCache::picture(const PictureSource& source, const QSize& box) {
    return pictures({source}, box).constFirst();
}

void CoverCache::decodeAhead(const QList<PictureSource>& sources, const QSize& box) {
    QMutexLocker lock(&mutex_);
    ahead_.askLocked(sources, box, true);
}

void CoverCache::decodeAheadToo(const QList<PictureSource>& sources, const QSize& box) {
    QMutexLocker lock(&mutex_);
    ahead_.askLocked(sources, box, false);
}

void CoverCache::clear() {
    QMutexLocker lock(&mutex_);
    entries_.clear();
    bytes_ = 0;
    ahead_.forgetLocked();
}

std::optional<QImage> CoverCache::cached(const PictureSource& source, const QSize& box) const {
    QMutexLocker lock(&mutex_);
    const auto found = entries_.constFind(keyOf(source, box));
    if (found == entries_.cend() || !found->version.sameVersion(source)) return std::nullopt;
    return found->image;
}

qint64 CoverCache::bytes() const {
    QMutexLocker lock(&mutex_);
    return bytes_;
}

int CoverCache::count() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(entries_.size());
}

void CoverCache::waitForDecodingAhead() const {
    ahead_.waitForDone();
}

}  // namespace platterix
