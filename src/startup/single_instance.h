#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLocalSocket;

namespace platterix {

// One jukebox per user and settings: the first start holds a lock file and listens on a local
// socket in a folder that only this user can write (PrivateRuntimeFolder); a later start finds
// the lock taken, asks the running jukebox to come forward through the socket, and ends. A
// lock left by a crashed jukebox is stale (its process is gone) and taken over; so is its
// socket. A socket that is not this user's, or whose listener is not, is never spoken to.
//
// The running jukebox serves at most kMaxConnections at a time (the rest wait in the system's
// queue), keeps at most kMaxRequestBytes of each, drops one that has not asked within
// kIdleMs, and listens again if the socket ever stops listening.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 8;
    static constexpr int kIdleMs = 3000;

    // `key` tells jukeboxes apart that share nothing (another settings drive or configuration
    // folder); by default it is made from PLATTERIX_DRIVES and the configuration folder.
    explicit SingleInstance(const QString& key = defaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultKey();

    // True when this process is the jukebox. False when another one runs: it has been asked
    // to come forward (or did not answer in time), and this process should end with status 0.
    bool claim();

    // Empty when there is no private folder (the guard is then off).
    QString socketPath() const { return socketPath_; }
    bool isListening() const { return server_ && server_->isListening(); }
    int openConnections() const { return open_; }

signals:
    // A later start asked this jukebox to come forward.
    void comeForwardRequested();

private:
    void askRunningToComeForward();
    bool listen();
    void takeConnections();
    void serve(QLocalSocket* socket);
    void keepListening();

    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    QTimer listenWatch_;
    int open_ = 0;
    bool fullTold_ = false;
    bool stopTold_ = false;
};

}  // namespace platterix
