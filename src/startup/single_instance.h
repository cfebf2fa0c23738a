#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace platterix {

// One jukebox per user and settings: the first start holds a lock file and listens on a local
// socket in the user's runtime folder; a later start finds the lock taken, asks the running
// jukebox to come forward through the socket, and ends. A lock left by a crashed jukebox is
// stale (its process is gone) and taken over; so is its socket.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` tells jukeboxes apart that share nothing (another settings drive or configuration
    // folder); by default it is made from PLATTERIX_DRIVES and the configuration folder.
    explicit SingleInstance(const QString& key = defaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultKey();

    // True when this process is the jukebox. False when another one runs: it has been asked
    // to come forward (or did not answer in time), and this process should end with status 0.
    bool claim();

    QString socketPath() const { return socketPath_; }

signals:
    // A later start asked this jukebox to come forward.
    void comeForwardRequested();

private:
    void askRunningToComeForward();
    void answer();

    QString socketPath_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace platterix
