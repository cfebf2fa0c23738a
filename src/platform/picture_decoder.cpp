#include "picture_decoder.h"

#include "picture_header.h"

#include <QImageReader>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QRect>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platterix {

namespace {

// How often a decoding that waits for memory looks whether it was cancelled.
constexpr unsigned long kWaitSliceMs = 50;

bool isCancelled(const std::atomic<bool>* cancelled) {
    return cancelled && cancelled->load();
}

// The memory all decodings share.
class DecodeBudget {
public:
    // Waits until `bytes` fit beside the decodings under way; false when cancelled first.
    bool acquire(qint64 bytes, const std::atomic<bool>* cancelled) {
        QMutexLocker lock(&mutex_);
        while (inUse_ + bytes > kMaxDecodeBytes && inUse_ > 0) {
            if (isCancelled(cancelled)) return false;
            freed_.wait(&mutex_, kWaitSliceMs);
        }
        inUse_ += bytes;
        return true;
    }
    void release(qint64 bytes) {
        QMutexLocker lock(&mutex_);
        inUse_ -= bytes;
        freed_.wakeAll();
    }
    qint64 inUse() const {
        QMutexLocker lock(&mutex_);
        return inUse_;
    }

private:
    mutable QMutex mutex_;
    QWaitCondition freed_;
    qint64 inUse_ = 0;
};

DecodeBudget& budget() {
    static DecodeBudget shared;
    return shared;
}

// The encoded bytes as a device whose reads fail once the decoding is cancelled, so that a
// decoder stops at its next read.
class CancellableBuffer : public QIODevice {
public:
    CancellableBuffer(const QByteArray& bytes, const std::atomic<bool>* cancelled)
        : bytes_(bytes), cancelled_(cancelled) {}
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (isCancelled(cancelled_)) return -1;
        const qint64 n = std::clamp<qint64>(bytes_.size() - pos(), 0, max);
        std::memcpy(out, bytes_.constData() + pos(), static_cast<std::size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& bytes_;
    const std::atomic<bool>* cancelled_;
};

}  // namespace

QImage DecodePictureBytes(const QByteArray& bytes, const QSize& box,
                          const std::atomic<bool>* cancelled) {
    // The toolkit's own limit for the images its decoders allocate, as a second fence.
    static std::once_flag limited;
    std::call_once(limited, [] {
        QImageReader::setAllocationLimit(static_cast<int>(kMaxDecodeBytes >> 20));
    });
    const PictureHeader header = ReadPictureHeader(bytes);
    if (!RefusalOf(header).isEmpty() || isCancelled(cancelled)) return {};

    CancellableBuffer device(bytes, cancelled);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, FormatName(header.format).toLatin1());
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.width() > header.size.width() ||
        size.height() > header.size.height()) {
        return {};
    }
    // A picture turned by its orientation tag fits with its sides swapped; the decoder's
    // scaled size is the one before the turn.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (turned) size.transpose();
    QSize shown = size.scaled(box, Qt::KeepAspectRatio);
    shown = QSize(std::max(1, shown.width()), std::max(1, shown.height()));
    if (!box.isEmpty() && shown.width() < size.width()) {
        if (turned) shown.transpose();
        reader.setScaledSize(shown);
    }
    if (!budget().acquire(header.decodeBytes, cancelled)) return {};
    QImage image = reader.read();
    budget().release(header.decodeBytes);
    if (isCancelled(cancelled)) return {};
    return image;
}

qint64 DecodeBytesInUse() {
    return budget().inUse();
}

}  // namespace platterix
