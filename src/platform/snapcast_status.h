#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace platterix {

// What a Snapcast server tells over its JSON-RPC control connection, read with every field
// checked. The server is outside input: a field of the wrong type, a number out of range or an
// id that is too long makes that client or stream be left out (and counted), never guessed;
// the counts of groups, clients and streams and the length of every text are bounded.
namespace snapcast {
inline constexpr int kMaxMessageBytes = 1 << 20;  // one line of JSON, newline excluded
inline constexpr int kMaxGroups = 128;
inline constexpr int kMaxClients = 256;
inline constexpr int kMaxStreams = 64;
inline constexpr int kMaxIdChars = 128;
inline constexpr int kMaxNameChars = 100;
inline constexpr int kMaxPathChars = 1024;
inline constexpr int kMaxAddressChars = 64;  // an IPv6 address with its zone fits
}  // namespace snapcast

struct SnapcastClient {
    QString id;
    QString name;  // the name given to it, else its host's name; shown as plain text
    bool connected = false;
    int volume = 100;  // 0 to 100
    bool muted = false;
    QString streamId;  // of its group
    // The machine it runs on, as the server saw it: its address and its host name.
    QString hostIp;
    QString hostName;
    bool operator==(const SnapcastClient&) const = default;
};

struct SnapcastSampleFormat {
    int rate = 48000;
    int bits = 16;
    int channels = 2;
    bool operator==(const SnapcastSampleFormat&) const = default;
};

struct SnapcastStream {
    QString id;
    QString status;  // "idle", "playing", "unknown"
    QString scheme;  // "pipe", "tcp", ...
    QString path;    // of a pipe source
    // The declared format; `formatKnown` false when the stream declares none it can be fed in.
    SnapcastSampleFormat format;
    bool formatKnown = false;
    bool operator==(const SnapcastStream&) const = default;
};

struct SnapcastStatus {
    std::vector<SnapcastClient> clients;
    std::vector<SnapcastStream> streams;
    int leftOut = 0;  // clients, groups or streams not taken (malformed, or over the bounds)

    const SnapcastClient* client(const QString& id) const;
    SnapcastClient* client(const QString& id);
    const SnapcastStream* stream(const QString& id) const;
};

// One line from the server: the answer to a request, or a notification.
struct SnapcastMessage {
    enum class Kind { Invalid, Result, Error, Notification };
    Kind kind = Kind::Invalid;
    std::int64_t id = -1;   // of the request answered
    QJsonObject result;     // Result: the "result" object (an answer that is no object: empty)
    QString error;          // Error: the server's message, or why the line is Invalid
    QString method;         // Notification
    QJsonObject params;     // Notification
};

SnapcastMessage ParseSnapcastMessage(const QByteArray& line);

// The "server" object of Server.GetStatus's result (or of Server.OnUpdate).
SnapcastStatus ParseSnapcastServer(const QJsonObject& server);
// "48000:16:2" within what the player can write: 8000 to 192000 Hz, 16 or 32 bits, 1 or 2
// channels. False for anything else.
bool ParseSampleFormat(const QString& text, SnapcastSampleFormat& format);

// What a notification did to the status.
enum class SnapcastChange { None, Changed, NeedsStatus };
SnapcastChange ApplySnapcastNotification(SnapcastStatus& status, const QString& method,
                                         const QJsonObject& params);

// A room's name as shown: its name, and its id too when another room has the same name (two
// clients of one machine go by its host name).
QString RoomCaption(const std::vector<SnapcastClient>& clients, const SnapcastClient& client);

// A volume for a room within the venue's limit (both 0 to 100).
int RoomVolume(int asked, int limit);
// The clients louder than the limit (connected or not): they are brought down to it.
std::vector<QString> ClientsAboveLimit(const SnapcastStatus& status, int limit);

// The JSON-RPC request line (newline included).
QByteArray SnapcastRequest(std::int64_t id, const QString& method,
                           const QJsonObject& params = {});

}  // namespace platterix
