#pragma once

#include "snapcast_status.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <map>

namespace platterix {

// A connection to a Snapcast server's JSON-RPC control port (TCP, one JSON object a line):
// the status of its clients and streams, kept current from its notifications, and the rooms'
// volumes set within the venue's limit. The connection is dropped by a line longer than the
// bound, by more requests than the bound waiting for answers, and by a status not given
// within kStatusWaitMs of connecting or asking (a host that never takes the connection, a
// server that stays silent or answers only what is not its status). A lost connection is
// tried again after a wait that doubles up to a minute, and starts over once a status arrives.
class SnapcastControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstRetryMs = 500;
    static constexpr int kLongestRetryMs = 60000;
    static constexpr int kMaxWaitingRequests = 32;
    static constexpr int kStatusWaitMs = 5000;

    explicit SnapcastControl(QObject* parent = nullptr);
    ~SnapcastControl() override;

    // Connects (again) to host:port; an empty host is this machine.
    void connectTo(const QString& host, quint16 port);
    void disconnectFromServer();

    // A status has arrived since the connection was made.
    bool isReady() const { return ready_; }
    const SnapcastStatus& status() const { return status_; }
    // Why the last connection failed or was dropped; empty while all is well.
    QString problem() const { return problem_; }
    int retryDelayMs() const { return retryMs_; }

    // The venue's limit: every room is held at or below it, and rooms louder are brought down.
    void setVolumeLimit(int limit);
    int volumeLimit() const { return limit_; }
    // Asks the server for a room's volume (within the limit). False when not connected, the
    // client is unknown or too many requests wait.
    bool setClientVolume(const QString& clientId, int percent, bool muted);
    // Asks for the whole status again.
    void refresh();

signals:
    void statusChanged();
    void readyChanged(bool ready);
    void problemChanged(const QString& problem);

private:
    struct Request {
        QString method;
        QString clientId;
        int volume = 0;
        bool muted = false;
    };
    bool send(const QString& method, const QJsonObject& params, Request request);
    void onConnected();
    void onReadyRead();
    void handleLine(const QByteArray& line);
    void lost(const QString& why);
    // Closes the connection and forgets what was waiting on it.
    void drop();
    void scheduleReconnect();
    void reconnect();
    void holdRoomsToLimit();

    QTcpSocket socket_;
    QTimer reconnectTimer_;
    QTimer statusTimer_;  // the wait for the answer to Server.GetStatus
    QString host_;
    quint16 port_ = 0;
    bool wanted_ = false;
    bool ready_ = false;
    bool statusAsked_ = false;
    QString problem_;
    int retryMs_ = kFirstRetryMs;
    int limit_ = 100;
    QByteArray buffer_;
    std::int64_t nextId_ = 1;
    std::map<std::int64_t, Request> waiting_;
    SnapcastStatus status_;
};

}  // namespace platterix
