#pragma once

#include "snapcast_control.h"
#include "snapcast_status.h"
#include "sound_choices.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QString>

#include <atomic>
#include <memory>

namespace platterix {

// The jukebox's sound into a Snapcast server's pipe source, in the format the stream
// declares. The server's status (through its control port) names the stream's pipe; the pipe
// is opened only when it is a pipe (no link followed, no other kind of file), only for a
// server on this machine (a path another machine names is not ours to open), and only while
// the server reads it. The player writes into it through /proc/self/fd, so the file it opens
// is the one checked here. When the server stops reading, `lost` is told at once.
//
// Writing into a pipe nobody reads raises SIGPIPE, which would end the program: while a feed
// exists the signal is ignored and such a write fails instead.
class SnapcastFeed : public QObject {
    Q_OBJECT
public:
    explicit SnapcastFeed(const SnapcastTarget& target, QObject* parent = nullptr);
    ~SnapcastFeed() override;

    const SnapcastTarget& target() const { return target_; }
    SnapcastControl& control() { return control_; }

    // Starts opening the stream's pipe: `opened` or `openFailed` tells how it went. The
    // server opens its pipe only now and then while nothing writes into it, so the opening
    // waits for it (on a thread of its own) up to kOpenWaitMs.
    static constexpr int kOpenWaitMs = 4000;
    void startOpening();
    bool isOpening() const { return opener_ != nullptr; }
    bool isOpen() const { return fd_ >= 0; }
    // The pipe is open and the server still reads it.
    bool isRead() const;
    // No answer from the server yet, and no failure either: just started.
    bool awaitingServer() const { return !control_.isReady() && control_.problem().isEmpty(); }
    void close();
    // The file the player writes into, and in which format; while open.
    QByteArray outputFile() const;
    SnapcastSampleFormat format() const { return format_; }

    // True for an empty host, "localhost" and loopback addresses.
    static bool IsThisMachine(const QString& host);

signals:
    void lost(const QString& why);
    // The server's status arrived: a held song can try again at once.
    void serverReady();
    // The control connection failed (it is tried again by itself).
    void serverProblem(const QString& why);
    void opened();
    void openFailed(const QString& why);

private:
    // Why the stream cannot be opened now; empty when its pipe can be tried.
    QString unusable() const;
    void openDone(int error);
    // Wakes an opening that waits for a reader: it then finds one (this), and gives up.
    void wakeOpener();
    void readerGone();

    SnapcastTarget target_;
    SnapcastControl control_;
    int fd_ = -1;
    SnapcastSampleFormat format_;
    std::unique_ptr<QSocketNotifier> watch_;
    QThread* opener_ = nullptr;
    // What the opening thread opened, until this object takes it (or closes it on going).
    std::shared_ptr<std::atomic<int>> openedFd_;
    QString openingPath_;
    bool openTimedOut_ = false;
    QTimer openTimer_;
};

}  // namespace platterix
