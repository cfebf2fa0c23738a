// The fuzz entry for what a Snapcast server sends over its control connection.
#include "fuzz_entries.h"

#include "platform/snapcast_status.h"

#include <QSet>

namespace platterix::fuzz {

namespace {

// Both lists stay within their caps, and each client has a unique non-empty id. Names stay within
// their length and hold only printable characters.
QString CheckStatus(const SnapcastStatus& status) {
    if (int(status.clients.size()) > snapcast::kMaxClients) return QStringLiteral("too many clients");
    if (int(status.streams.size()) > snapcast::kMaxStreams) return QStringLiteral("too many streams");
    QSet<QString> ids;
    for (const SnapcastClient& client : status.clients) {
        if (client.id.isEmpty() || client.id.size() > snapcast::kMaxIdChars) {
            return QStringLiteral("client id out of bounds");
        }
        if (ids.contains(client.id)) return QStringLiteral("client listed twice");
        ids.insert(client.id);
        if (client.name.size() > snapcast::kMaxNameChars) return QStringLiteral("name too long");
        for (const QChar c : client.name) {
            if (!c.isPrint()) return QStringLiteral("control character in a name");
        }
        if (client.volume < 0 || client.volume > 100) return QStringLiteral("volume out of range");
        // For every volume from 0 to 100, RoomVolume with a limit of 40 must give at most 40.
        if (RoomVolume(client.volume, 40) > 40) return QStringLiteral("volume above the limit");
    }
    for (const SnapcastStream& stream : status.streams) {
        // A known format must be 8000 to 192000 Hz, 16 or 32 bits, and one or two channels. An
        // unknown format is not checked.
        if (stream.id.isEmpty() || stream.path.size() > snapcast::kMaxPathChars) {
            return QStringLiteral("stream out of bounds");
        }
        const SnapcastSampleFormat& f = stream.format;
        if (stream.formatKnown && (f.rate < 8000 || f.rate > 192000 ||
                                   (f.bits != 16 && f.bits != 32) || f.channels < 1 ||
                                   f.channels > 2)) {
            return QStringLiteral("stream format out of range");
        }
    }
    return {};
}

}  // namespace

QString FuzzSnapcastMessage(const std::uint8_t* data, std::size_t size) {
    // One message a line, as the connection splits them: answers read as a status,
    // notifications applied to the status read so far.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SnapcastStatus status;
    // A trailing newline leaves an empty last line, which is parsed like any other.
    for (const QByteArray& line : input.split('\n')) {
        const SnapcastMessage message = ParseSnapcastMessage(line);
        if (message.kind == SnapcastMessage::Kind::Result) {
            // An answer replaces the whole status with the one read from its "server" object.
            status = ParseSnapcastServer(message.result.value(QLatin1String("server")).toObject());
        } else if (message.kind == SnapcastMessage::Kind::Notification) {
            ApplySnapcastNotification(status, message.method, message.params);
        }
        // Checked after every line, so a bound broken by any single answer or notification is
        // caught at that line.
        if (QString problem = CheckStatus(status); !problem.isEmpty()) return problem;
    }
    return {};
}

}  // namespace platterix::fuzz
