#include "bounded_song_stream.h"

#include "asf_header.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platterix {

std::unique_ptr<BoundedSongStream> BoundedSongStream::Open(const QString& nativePath,
                                                           qint64 maxRead, qint64 maxTotal,
                                                           const std::atomic<bool>* cancelled) {
    QByteArray name = QFile::encodeName(nativePath);
    // Not blocking on a FIFO at the open; what was opened is looked at before it is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    // A WMA whose header lies about its tag fields is read as a song without tags.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !AsfHeaderHoldsTogether(fd, st.st_size)) {
        ::close(fd);
        return nullptr;
    }
    // The stream takes the descriptor over and closes it.
    return std::unique_ptr<BoundedSongStream>(
        new BoundedSongStream(fd, std::move(name), st.st_size, maxRead, maxTotal, cancelled));
}

BoundedSongStream::BoundedSongStream(int fd, QByteArray name, qint64 size, qint64 maxRead,
                                     qint64 maxTotal, const std::atomic<bool>* cancelled)
    : TagLib::FileStream(fd, true),
      name_(std::move(name)),
      sizeAtOpen_(size),
      maxRead_(maxRead),
      maxTotal_(maxTotal),
      cancelled_(cancelled) {}

TagLib::ByteVector BoundedSongStream::readBlock(unsigned long length) {
    const auto wanted = static_cast<qint64>(length);
    if (wanted > maxRead_ || total_ + wanted > maxTotal_ || (cancelled_ && cancelled_->load())) {
        refused_ = true;
        return {};
    }
    TagLib::ByteVector block = TagLib::FileStream::readBlock(length);
    total_ += block.size();
    return block;
}

}  // namespace platterix
