#pragma once

#include <QByteArray>
#include <QString>

#include <taglib/tfilestream.h>

#include <atomic>
#include <memory>

namespace platterix {

// A song file as TagLib reads it, within bounds. Only a regular file is opened (a FIFO or a
// device named like a song could block or never end), an ASF file only when its header holds
// together (AsfHeaderHoldsTogether), and a read gives nothing (TagLib then
// meets the file's end) once it asks for more than `maxRead` bytes, once all reads together
// would pass `maxTotal` bytes, or once `cancelled` is set. So a tag whose header claims
// gigabytes, or a file TagLib would scan to its end for a frame, costs at most `maxTotal`
// bytes of reading and memory.
class BoundedSongStream : public TagLib::FileStream {
public:
    static std::unique_ptr<BoundedSongStream> Open(const QString& nativePath, qint64 maxRead,
                                                   qint64 maxTotal,
                                                   const std::atomic<bool>* cancelled = nullptr);

    TagLib::FileName name() const override { return name_.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override;

    // Some read was refused.
    bool refused() const { return refused_; }
    // The file's size when it was opened.
    qint64 sizeAtOpen() const { return sizeAtOpen_; }

private:
    BoundedSongStream(int fd, QByteArray name, qint64 size, qint64 maxRead, qint64 maxTotal,
                      const std::atomic<bool>* cancelled);

    QByteArray name_;  // TagLib tells the container by the name's extension
    const qint64 sizeAtOpen_;
    const qint64 maxRead_;
    const qint64 maxTotal_;
    const std::atomic<bool>* cancelled_;
    qint64 total_ = 0;
    bool refused_ = false;
};

}  // namespace platterix
