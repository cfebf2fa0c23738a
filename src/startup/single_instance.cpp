#include "single_instance.h"

#include "settings/program_config.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace platterix {
namespace {

constexpr QByteArrayView kComeForward = "come-forward\n";
constexpr QByteArrayView kDone = "ok\n";
// Long enough for a busy machine; a jukebox that takes longer is not answering.
constexpr int kAnswerMs = 5000;

QString runtimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString SingleInstance::defaultKey() {
    return ProgramConfig::defaultPath() + u'\n' + qEnvironmentVariable("PLATTERIX_DRIVES");
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent),
      socketPath_(runtimeFolder() + QStringLiteral("/platterix-") +
                  QString::fromLatin1(
                      QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256)
                          .toHex()
                          .left(16)) +
                  QStringLiteral(".socket")),
      lock_(socketPath_ + QStringLiteral(".lock")) {
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::claim() {
    if (!lock_.tryLock(0)) {
        if (lock_.error() == QLockFile::LockFailedError) {
            askRunningToComeForward();
            return false;
        }
        // The lock cannot be made at all (no writable runtime folder): better one jukebox
        // too many than none.
        std::fprintf(stderr, "Platterix: cannot make the lock file %s; not checking for another "
                             "running jukebox\n",
                     qPrintable(lock_.error() == QLockFile::PermissionError
                                    ? socketPath_ + QStringLiteral(".lock (permission denied)")
                                    : socketPath_ + QStringLiteral(".lock")));
        return true;
    }
    // A socket left by a crashed jukebox would refuse the listen.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        std::fprintf(stderr, "Platterix: cannot listen on %s (%s)\n", qPrintable(socketPath_),
                     qPrintable(server_->errorString()));
        return true;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::answer);
    return true;
}

void SingleInstance::askRunningToComeForward() {
    // The running jukebox listens as soon as it holds the lock; give it a moment if it has
    // only just started.
    QElapsedTimer waited;
    waited.start();
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(1000)) break;
        if (waited.elapsed() > kAnswerMs) {
            std::fprintf(stderr, "Platterix is already running but does not answer.\n");
            return;
        }
        QThread::msleep(100);
    }
    socket.write(kComeForward.data(), kComeForward.size());
    socket.waitForBytesWritten(kAnswerMs);
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerMs)) {
    }
    if (socket.readLine() != kDone) {
        std::fprintf(stderr, "Platterix is already running but does not answer.\n");
    }
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine(64) == kComeForward) emit comeForwardRequested();
            socket->write(kDone.data(), kDone.size());
            socket->disconnectFromServer();
        });
    }
}

}  // namespace platterix
