/*
 * Writes audio into a Snapcast pipe stream on this machine. A SnapcastControl learns the stream's
 * path and format from the server. startOpening checks them, then opens the pipe's write end on a
 * thread, because opening a pipe for writing blocks until a reader opens it. If openTimer_ runs
 * out first, wakeOpener unblocks the thread by opening a reader itself. openDone checks what was
 * opened, keeps the descriptor and watches it; readerGone closes it when the reader leaves.
 * outputFile names the open descriptor as a path.
 */
#include "snapcast_feed.h"

#include "platform/error_text.h"
#include "snapcast_target.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platterix {

SnapcastFeed::SnapcastFeed(const SnapcastTarget& target, QObject* parent)
    : QObject(parent), target_(target) {
    // Ignored process-wide, so a write to a pipe whose reader left fails with EPIPE instead of
    // ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    openTimer_.setSingleShot(true);
    connect(&openTimer_, &QTimer::timeout, this, &SnapcastFeed::wakeOpener);
    connect(&control_, &SnapcastControl::readyChanged, this, [this](bool ready) {
        if (ready) emit serverReady();
    });
    connect(&control_, &SnapcastControl::problemChanged, this, [this](const QString& why) {
        if (!why.isEmpty()) emit serverProblem(why);
    });
    // The server connection starts as soon as the feed is made.
    control_.connectTo(target_.host, target_.port);
}

SnapcastFeed::~SnapcastFeed() {
    // Makes a thread still blocked in open return and waits for it, so deleting opener_ does not
    // delete a running thread.
    wakeOpener();
    delete opener_;
    opener_ = nullptr;
    // An opening that ended while this object goes: its report is never read.
    if (openedFd_) {
        // exchange(-1) hands the descriptor to one side only: here or openDone, never both.
        if (const int fd = openedFd_->exchange(-1); fd >= 0) ::close(fd);
    }
    close();
}

bool SnapcastFeed::IsThisMachine(const QString& host) {
    return IsServerHere(host, {});
}

QString SnapcastFeed::unusable() const {
    const QString server = QStringLiteral("Snapcast server %1:%2")
                               .arg(target_.host.isEmpty() ? QStringLiteral("127.0.0.1")
                                                           : target_.host)
                               .arg(target_.port);
    if (!control_.isReady()) {
        return control_.problem().isEmpty() ? server + QStringLiteral(" not reached yet")
                                            : control_.problem();
    }
    const SnapcastStream* stream = control_.status().stream(target_.stream);
    if (!stream) return QStringLiteral("%1 has no stream \"%2\"").arg(server, target_.stream);
    // Only a pipe source the jukebox can open on this machine can be written.
    if (stream->scheme != u"pipe" || !IsThisMachine(target_.host)) {
        return QStringLiteral("stream \"%1\" is not a pipe source on this machine")
            .arg(target_.stream);
    }
    if (!stream->formatKnown) {
        return QStringLiteral("stream \"%1\" declares a sample format the jukebox cannot write")
            .arg(target_.stream);
    }
    if (!stream->path.startsWith(u'/')) {
        return QStringLiteral("stream \"%1\" names no pipe").arg(target_.stream);
    }
    return {};
}

void SnapcastFeed::startOpening() {
    // One opening at a time; any descriptor from an earlier opening is closed first.
    if (opener_) return;
    close();
    if (const QString why = unusable(); !why.isEmpty()) {
        // Queued, so openFailed, like opened, reaches listeners only after startOpening has
        // returned.
        QMetaObject::invokeMethod(this, [this, why] { emit openFailed(why); },
                                  Qt::QueuedConnection);
        return;
    }
    const SnapcastStream* stream = control_.status().stream(target_.stream);
    format_ = stream->format;
    openingPath_ = stream->path;
    openTimedOut_ = false;
    const QByteArray path = QFile::encodeName(openingPath_);
    // Nothing but a pipe is opened at all (opening a device can do something by itself); the
    // check is made again on what opens.
    struct stat seen {};
    // lstat does not follow links, so a link to a pipe is refused as not a pipe.
    const bool found = lstat(path.constData(), &seen) == 0;
    if (!found || !S_ISFIFO(seen.st_mode)) {
        const QString why =
            found ? QStringLiteral("stream \"%1\": %2 is not a pipe")
                        .arg(target_.stream, openingPath_)
                  : QStringLiteral("stream \"%1\": %2 (%3)")
                        .arg(target_.stream, ErrorText(errno),
                             openingPath_);
        QMetaObject::invokeMethod(this, [this, why] { emit openFailed(why); },
                                  Qt::QueuedConnection);
        return;
    }
    // Blocks until the server reads the pipe. No link is followed; what opens is checked to
    // be a pipe before anything is written into it.
    openedFd_ = std::make_shared<std::atomic<int>>(-1);
    opener_ = QThread::create([this, path, result = openedFd_] {
        // O_NOFOLLOW makes open fail on a link in the last path component; O_WRONLY on a FIFO
        // waits for a reader.
        const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        const int error = fd < 0 ? errno : 0;
        result->store(fd);
        QMetaObject::invokeMethod(this, [this, error] { openDone(error); },
                                  Qt::QueuedConnection);
    });
    opener_->start();
    // If no reader has come after kOpenWaitMs, wakeOpener ends the wait.
    openTimer_.start(kOpenWaitMs);
}

void SnapcastFeed::wakeOpener() {
    if (!opener_) return;
    // The open the thread then completes is owed to this reader, not to the server, so openDone
    // reports it as failed.
    openTimedOut_ = true;
    const int reader = ::open(QFile::encodeName(openingPath_).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // The reader stays open until the thread is done, so the blocked open can see it.
    opener_->wait();
    if (reader >= 0) ::close(reader);
}

void SnapcastFeed::openDone(int error) {
    if (!opener_) return;
    // The thread may still be finishing after its report was posted; deleting it needs it ended.
    opener_->wait();
    const int fd = openedFd_->exchange(-1);
    delete opener_;
    opener_ = nullptr;
    openTimer_.stop();
    struct stat info {};
    QString why;
    if (fd < 0) {
        why = QStringLiteral("stream \"%1\": %2 (%3)")
                  .arg(target_.stream, ErrorText(error), openingPath_);
    } else if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        why = QStringLiteral("stream \"%1\": %2 is not a pipe").arg(target_.stream, openingPath_);
    } else if (openTimedOut_) {
        why = QStringLiteral("nothing reads stream \"%1\" (is snapserver running?)")
                  .arg(target_.stream);
    }
    if (!why.isEmpty()) {
        if (fd >= 0) ::close(fd);
        emit openFailed(why);
        return;
    }
    fd_ = fd;
    // A write end is never readable: the notifier wakes only when the reader goes (POLLERR).
    watch_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(watch_.get(), &QSocketNotifier::activated, this, &SnapcastFeed::readerGone);
    emit opened();
}

bool SnapcastFeed::isRead() const {
    if (fd_ < 0) return false;
    pollfd check{fd_, POLLOUT, 0};
    // With no wait, a write end whose reader has gone reports POLLERR or POLLHUP; either one means
    // the pipe is not read.
    return ::poll(&check, 1, 0) >= 0 && (check.revents & (POLLERR | POLLHUP)) == 0;
}

void SnapcastFeed::close() {
    // The notifier goes before its descriptor is closed.
    watch_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QByteArray SnapcastFeed::outputFile() const {
    // For descriptor 7 this is "/proc/self/fd/7".
    return fd_ < 0 ? QByteArray() : "/proc/self/fd/" + QByteArray::number(fd_);
}

void SnapcastFeed::readerGone() {
    close();
    emit lost(QStringLiteral("Snapcast stopped reading stream \"%1\"").arg(target_.stream));
}

}  // namespace platterix
