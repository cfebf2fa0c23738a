/*
 * Keeps a line-based JSON-RPC connection to a Snapcast server. connectTo sets wanted_ and calls
 * reconnect, which drops any old connection, connects and starts statusTimer_; onConnected calls
 * refresh, which sends Server.GetStatus. onReadyRead splits incoming bytes into lines for
 * handleLine, which applies notifications to status_ or matches answers to waiting_ by id. The
 * first status sets ready_ and resets the retry delay. Every failure goes through lost, which
 * schedules reconnect with a doubling delay, then drops the connection.
 */
#include "snapcast_control.h"

#include <QJsonObject>

#include <algorithm>

namespace platterix {

SnapcastControl::SnapcastControl(QObject* parent) : QObject(parent) {
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, &SnapcastControl::reconnect);
    statusTimer_.setSingleShot(true);
    connect(&statusTimer_, &QTimer::timeout, this, [this] {
        // The same timer covers a connection that never completes (started in reconnect) and a
        // status that never arrives (started in refresh).
        lost(QStringLiteral("Snapcast server %1:%2 does not answer").arg(host_).arg(port_));
    });
    connect(&socket_, &QTcpSocket::connected, this, &SnapcastControl::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &SnapcastControl::onReadyRead);
    connect(&socket_, &QTcpSocket::disconnected, this,
            [this] { lost(QStringLiteral("the Snapcast server closed the connection")); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        lost(QStringLiteral("Snapcast server %1:%2: %3")
                 .arg(host_)
                 .arg(port_)
                 .arg(socket_.errorString()));
    });
    // Nothing the server sends is kept beyond the bound in Qt's own buffer either.
    socket_.setReadBufferSize(snapcast::kMaxMessageBytes + 2);
}

SnapcastControl::~SnapcastControl() {
    // The socket goes last of the members: nothing it reports while closing may reach them.
    socket_.disconnect(this);
    socket_.abort();
}

void SnapcastControl::connectTo(const QString& host, quint16 port) {
    host_ = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    port_ = port;
    wanted_ = true;
    // A new target starts the backoff over at kFirstRetryMs.
    retryMs_ = kFirstRetryMs;
    reconnect();
}

void SnapcastControl::disconnectFromServer() {
    wanted_ = false;
    reconnectTimer_.stop();
    drop();
}

void SnapcastControl::drop() {
    socket_.abort();
    buffer_.clear();
    waiting_.clear();
    // Cleared so that refresh can ask again on the next connection.
    statusAsked_ = false;
    statusTimer_.stop();
    if (ready_) {
        ready_ = false;
        emit readyChanged(false);
    }
}

void SnapcastControl::reconnect() {
    if (!wanted_) return;
    drop();
    socket_.connectToHost(host_, port_);
    // A host that never takes the connection is waited for no longer than a silent server.
    statusTimer_.start(kStatusWaitMs);
}

void SnapcastControl::onConnected() {
    refresh();
}

void SnapcastControl::refresh() {
    // At most one Server.GetStatus waits at a time, however many notifications ask for one.
    if (statusAsked_ || socket_.state() != QAbstractSocket::ConnectedState) return;
    statusAsked_ = send(QStringLiteral("Server.GetStatus"), {}, Request{QStringLiteral("status"), {}, 0, false});
    if (statusAsked_) statusTimer_.start(kStatusWaitMs);
}

bool SnapcastControl::send(const QString& method, const QJsonObject& params, Request request) {
    if (socket_.state() != QAbstractSocket::ConnectedState) return false;
    // A server leaving kMaxWaitingRequests requests unanswered is treated as lost rather than sent
    // more.
    if (int(waiting_.size()) >= kMaxWaitingRequests) {
        lost(QStringLiteral("the Snapcast server does not answer"));
        return false;
    }
    const std::int64_t id = nextId_++;
    waiting_.emplace(id, std::move(request));
    socket_.write(SnapcastRequest(id, method, params));
    return true;
}

void SnapcastControl::onReadyRead() {
    while (socket_.bytesAvailable() > 0 && socket_.state() == QAbstractSocket::ConnectedState) {
        // Reads no more than fills buffer_ to kMaxMessageBytes + 2 bytes, so the buffer never
        // grows past that.
        buffer_ += socket_.read(snapcast::kMaxMessageBytes + 2 - buffer_.size());
        int start = 0;
        for (int end = buffer_.indexOf('\n'); end >= 0; end = buffer_.indexOf('\n', start)) {
            QByteArray line = buffer_.mid(start, end - start);
            start = end + 1;
            if (line.endsWith('\r')) line.chop(1);
            if (!line.trimmed().isEmpty()) handleLine(line);
            // handleLine may have called lost, whose drop cleared buffer_; stop before indexing
            // into it.
            if (socket_.state() != QAbstractSocket::ConnectedState) return;
        }
        // Keeps only the unfinished line after the last line feed.
        buffer_.remove(0, start);
        // A line of exactly kMaxMessageBytes plus its "\r" is kMaxMessageBytes + 1 bytes and still
        // waits for its "\n"; one more byte without a line feed is too long.
        if (buffer_.size() > snapcast::kMaxMessageBytes + 1) {
            lost(QStringLiteral("the Snapcast server sent a message longer than %1 bytes")
                     .arg(snapcast::kMaxMessageBytes));
            return;
        }
    }
}

void SnapcastControl::handleLine(const QByteArray& line) {
    const SnapcastMessage message = ParseSnapcastMessage(line);
    switch (message.kind) {
        case SnapcastMessage::Kind::Invalid:
            return;  // a line we cannot read answers nothing of ours
        case SnapcastMessage::Kind::Notification:
            switch (ApplySnapcastNotification(status_, message.method, message.params)) {
                case SnapcastChange::None:
                    return;
                // The status is still emitted, because the notification may have changed part of
                // it before the full status comes.
                case SnapcastChange::NeedsStatus:
                    refresh();
                    break;
                case SnapcastChange::Changed:
                    break;
            }
            holdRoomsToLimit();
            emit statusChanged();
            return;
        case SnapcastMessage::Kind::Result:
        case SnapcastMessage::Kind::Error:
            break;
    }
    const auto found = waiting_.find(message.id);
    if (found == waiting_.end()) return;
    // Copied before erase, which invalidates found.
    const Request request = found->second;
    waiting_.erase(found);
    if (request.method == u"status") {
        statusAsked_ = false;
        statusTimer_.stop();
        if (message.kind == SnapcastMessage::Kind::Error) {
            lost(QStringLiteral("the Snapcast server refused its status: %1").arg(message.error));
            return;
        }
        status_ = ParseSnapcastServer(message.result.value(QLatin1String("server")).toObject());
        // A status received means the server works: the next failure waits kFirstRetryMs again.
        retryMs_ = kFirstRetryMs;
        if (!problem_.isEmpty()) {
            problem_.clear();
            emit problemChanged(problem_);
        }
        if (!ready_) {
            ready_ = true;
            emit readyChanged(true);
        }
        holdRoomsToLimit();
        emit statusChanged();
        return;
    }
    // A volume the server took: the server tells the other controllers, not the one that
    // asked, so it is kept here.
    if (message.kind == SnapcastMessage::Kind::Result) {
        // The client keeps the volume and mute that were asked for.
        if (SnapcastClient* client = status_.client(request.clientId)) {
            client->volume = request.volume;
            client->muted = request.muted;
            emit statusChanged();
        }
    } else {
        // A refused volume leaves the recorded state unknown, so the full status is asked again.
        refresh();
    }
}

void SnapcastControl::setVolumeLimit(int limit) {
    // A limit of 150 becomes 100, and one of -5 becomes 0.
    limit_ = std::clamp(limit, 0, 100);
    holdRoomsToLimit();
}

bool SnapcastControl::setClientVolume(const QString& clientId, int percent, bool muted) {
    if (!ready_ || !status_.client(clientId)) return false;
    const int volume = RoomVolume(percent, limit_);
    const QJsonObject params{
        {QStringLiteral("id"), clientId},
        {QStringLiteral("volume"),
         QJsonObject{{QStringLiteral("percent"), volume}, {QStringLiteral("muted"), muted}}}};
    // The Request records the client, volume and mute so that a Result can apply them to status_.
    return send(QStringLiteral("Client.SetVolume"), params,
                {QStringLiteral("volume"), clientId, volume, muted});
}

void SnapcastControl::holdRoomsToLimit() {
    // Nothing is lowered before the first status.
    if (!ready_) return;
    for (const QString& id : ClientsAboveLimit(status_, limit_)) {
        const SnapcastClient* client = status_.client(id);
        // A client with a request for exactly the limit already waiting is skipped, so repeated
        // notifications do not pile up requests toward kMaxWaitingRequests.
        const bool alreadyAsked = std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& w) {
            return w.second.clientId == id && w.second.volume == limit_;
        });
        if (client && !alreadyAsked) setClientVolume(id, limit_, client->muted);
    }
}

void SnapcastControl::lost(const QString& why) {
    // Aborting the socket reports its end once more: the first reason is the one kept.
    if (!wanted_ || reconnectTimer_.isActive()) return;
    // The timer is started before drop: the abort in drop reports again, and the active timer
    // makes that second call return at once.
    scheduleReconnect();
    if (problem_ != why) {
        problem_ = why;
        emit problemChanged(problem_);
    }
    drop();
}

void SnapcastControl::scheduleReconnect() {
    if (reconnectTimer_.isActive()) return;
    reconnectTimer_.start(retryMs_);
    // Delays run 500, 1000, 2000 … 32000, then 60000, since 64000 is held to kLongestRetryMs.
    retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
}

}  // namespace platterix
