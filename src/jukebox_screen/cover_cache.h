#pragma once

#include "ahead_queue.h"
#include "cover_picture.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>

#include <optional>

namespace platterix {

// Cover pictures decoded at the size they are shown, kept for the next page turns. Bounded by
// the bytes of its pictures (the least recently used go first); a picture whose source has
// changed since it was decoded is decoded again. Pictures of pages the visitor may turn to
// next are decoded ahead on a worker thread. Used from the user-interface thread.
class CoverCache {
public:
    static constexpr qint64 kDefaultByteLimit = 64LL * 1024 * 1024;

    explicit CoverCache(qint64 byteLimit = kDefaultByteLimit);
    CoverCache(const CoverCache&) = delete;
    CoverCache& operator=(const CoverCache&) = delete;

    // The pictures of these sources at this size, from the cache where they are and decoded
    // now, side by side on the processor's cores, where they are not. A null image for a source
    // that cannot be decoded (that answer is kept as well).
    QList<QImage> pictures(const QList<PictureSource>& sources, const QSize& box);
    QImage picture(const PictureSource& source, const QSize& box);

    // Decodes these on the worker thread, in this order, unless they are kept already. Replaces
    // the requests given before that have not started.
    void decodeAhead(const QList<PictureSource>& sources, const QSize& box);
    // The same, after the requests given before (pictures found ahead on another thread).
    void decodeAheadToo(const QList<PictureSource>& sources, const QSize& box);

    // Forgets every picture (and any request not yet started).
    void clear();

    // For tests and measurements.
    std::optional<QImage> cached(const PictureSource& source, const QSize& box) const;
    qint64 bytes() const;
    int count() const;
    void waitForDecodingAhead() const;

private:
    struct Entry {
        QImage image;  // null: the source could not be decoded
        PictureSource version;
        qint64 lastUse = 0;
    };
    static QString keyOf(const PictureSource& source, const QSize& box);
    std::optional<QImage> findLocked(const PictureSource& source, const QSize& box);
    void storeLocked(const PictureSource& source, const QSize& box, const QImage& image);

    const qint64 byteLimit_;
    mutable QMutex mutex_;
    QHash<QString, Entry> entries_;
    qint64 bytes_ = 0;
    qint64 useCounter_ = 0;
    AheadQueue<PictureSource> ahead_;  // last: its worker uses the members above
};

}  // namespace platterix
