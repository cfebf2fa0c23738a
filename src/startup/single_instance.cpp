#include "single_instance.h"

#include "instance_request.h"
#include "private_folder.h"
#include "settings/program_config.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

namespace platterix {
namespace {

// Long enough for a busy machine; a jukebox that takes longer is not answering.
constexpr int kAnswerMs = 5000;
// How often the running jukebox checks that its socket still listens.
constexpr int kListenWatchMs = 2000;

void say(const QString& text) {
    std::fprintf(stderr, "Platterix: %s\n", qPrintable(text));
}

// The process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

// The socket file at `path` is a socket of this user's.
bool isOwnSocket(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
           st.st_uid == ::geteuid();
}

}  // namespace

QString SingleInstance::defaultKey() {
    return ProgramConfig::defaultPath() + u'\n' + qEnvironmentVariable("PLATTERIX_DRIVES");
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent) {
    QString why;
    const std::optional<QString> folder = PrivateRuntimeFolder(&why);
    if (!folder) {
        say(QStringLiteral("no private folder for the single-instance lock (%1); not checking "
                           "for another running jukebox")
                .arg(why));
        return;
    }
    socketPath_ = *folder + QStringLiteral("/platterix-") +
                  QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256)
                                          .toHex()
                                          .left(16)) +
                  QStringLiteral(".socket");
    lock_ = std::make_unique<QLockFile>(socketPath_ + QStringLiteral(".lock"));
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_->setStaleLockTime(0);
    listenWatch_.setInterval(kListenWatchMs);
    connect(&listenWatch_, &QTimer::timeout, this, &SingleInstance::keepListening);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::claim() {
    if (!lock_) return true;  // no private folder: said so already
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            askRunningToComeForward();
            return false;
        }
        // The lock cannot be made at all: better one jukebox too many than none.
        say(QStringLiteral("cannot make the lock file %1.lock%2; not checking for another "
                           "running jukebox")
                .arg(socketPath_, lock_->error() == QLockFile::PermissionError
                                      ? QStringLiteral(" (permission denied)")
                                      : QString()));
        return true;
    }
    if (listen()) listenWatch_.start();
    return true;
}

bool SingleInstance::listen() {
    // The server before (if any) goes with its connections once the new one is in place.
    const std::unique_ptr<QLocalServer> before = std::move(server_);
    // A socket left by a crashed jukebox would refuse the listen.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Connections beyond these wait in the system's queue instead of taking descriptors.
    server_->setMaxPendingConnections(kMaxConnections);
    if (!server_->listen(socketPath_)) {
        say(QStringLiteral("cannot listen on %1 (%2)").arg(socketPath_, server_->errorString()));
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    return true;
}

void SingleInstance::keepListening() {
    if (!server_ || server_->isListening()) return;
    // The toolkit closes the server when a connection cannot be accepted (no descriptor left).
    if (!stopTold_) {
        say(QStringLiteral("the socket %1 stopped listening (%2); listening again")
                .arg(socketPath_, server_->errorString()));
        stopTold_ = true;
    }
    listen();
}

void SingleInstance::takeConnections() {
    // A server that stopped listening must not be asked for its connections (the toolkit
    // would use the notifier it has dropped); the watch listens again.
    if (!server_ || !server_->isListening()) return;
    while (server_->hasPendingConnections()) {
        if (open_ >= kMaxConnections) {
            if (!fullTold_) {
                say(QStringLiteral("%1 connections to %2 at once; the next wait until one closes")
                        .arg(kMaxConnections)
                        .arg(socketPath_));
                fullTold_ = true;
            }
            return;
        }
        serve(server_->nextPendingConnection());
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    ++open_;
    connect(socket, &QObject::destroyed, this, [this] {
        --open_;
        takeConnections();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setReadBufferSize(kMaxRequestBytes);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    idle->start(kIdleMs);
    auto request = std::make_shared<InstanceRequest>();
    auto reading = std::make_shared<QMetaObject::Connection>();
    *reading = connect(socket, &QLocalSocket::readyRead, this, [this, socket, request, reading] {
        const InstanceRequest::Verdict verdict = request->received(socket->read(request->room()));
        if (verdict == InstanceRequest::Verdict::Incomplete) return;
        disconnect(*reading);  // one request a connection
        if (verdict == InstanceRequest::Verdict::ComeForward) emit comeForwardRequested();
        const QByteArrayView answer = InstanceRequest::answer(verdict);
        if (answer.isEmpty()) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->write(answer.data(), answer.size());
        socket->disconnectFromServer();
    });
}

void SingleInstance::askRunningToComeForward() {
    // The running jukebox listens as soon as it holds the lock; give it a moment if it has
    // only just started.
    QElapsedTimer waited;
    waited.start();
    QLocalSocket socket;
    for (;;) {
        if (isOwnSocket(socketPath_)) {
            socket.connectToServer(socketPath_);
            if (socket.waitForConnected(1000)) break;
        }
        if (waited.elapsed() > kAnswerMs) {
            std::fprintf(stderr, "Platterix is already running but does not answer.\n");
            return;
        }
        QThread::msleep(100);
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        say(QStringLiteral("the socket %1 is not this user's jukebox; not speaking to it").arg(socketPath_));
        return;
    }
    socket.write(kComeForwardRequest.data(), kComeForwardRequest.size());
    socket.waitForBytesWritten(kAnswerMs);
    while (!socket.canReadLine() && socket.bytesAvailable() < kMaxRequestBytes &&
           socket.waitForReadyRead(kAnswerMs)) {
    }
    if (socket.readLine(kMaxRequestBytes) != kRequestDone) {
        std::fprintf(stderr, "Platterix is already running but does not answer.\n");
    }
}

}  // namespace platterix
