#pragma once

#include "catalogue/picture_source.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>

#include <optional>

namespace platterix {

// Cover pictures decoded at the size they are shown, kept for the next page turns. Bounded by
// the bytes of its pictures (the least recently used go first); a picture whose source has
// changed since it was decoded counts as not kept. Safe on any thread.
class CoverCache {
public:
    static constexpr qint64 kDefaultByteLimit = 64LL * 1024 * 1024;

    explicit CoverCache(qint64 byteLimit = kDefaultByteLimit);
    CoverCache(const CoverCache&) = delete;
    CoverCache& operator=(const CoverCache&) = delete;

    // The picture kept for this source at this size: a null image when the source could not
    // be decoded (that answer is kept too); nothing when it is not kept.
    std::optional<QImage> find(const PictureSource& source, const QSize& box) const;
    void store(const PictureSource& source, const QSize& box, const QImage& image);
    // Forgets every picture.
    void clear();

    qint64 bytes() const;
    int count() const;

private:
    struct Entry {
        QImage image;  // null: the source could not be decoded
        PictureSource version;
        qint64 lastUse = 0;
    };
    static QString keyOf(const PictureSource& source, const QSize& box);

    const qint64 byteLimit_;
    mutable QMutex mutex_;
    mutable QHash<QString, Entry> entries_;  // mutable: a look-up marks its entry as used
    qint64 bytes_ = 0;
    mutable qint64 useCounter_ = 0;
};

}  // namespace platterix
