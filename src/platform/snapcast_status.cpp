/*
 * Turns lines from a Snapcast server's JSON-RPC connection into checked values, and builds the
 * request lines sent back. ParseSnapcastMessage sorts a line into a notification, an answer or an
 * error. ParseSnapcastServer builds a whole SnapcastStatus from a status's "server" object, and
 * ApplySnapcastNotification then keeps that status current or reports that it must be asked for
 * again. The field readers in the anonymous namespace return nullopt or empty text for anything
 * malformed, so a bad entry is skipped and counted rather than partly filled.
 */
#include "snapcast_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platterix {

namespace {

// An identifier: a non-empty string of printable characters within the bound.
std::optional<QString> IdOf(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QString id = value.toString();
    // Unlike ShownText, an id is refused whole and never cut, so it stays equal to the server's
    // id.
    if (id.isEmpty() || id.size() > snapcast::kMaxIdChars) return std::nullopt;
    if (std::any_of(id.begin(), id.end(), [](QChar c) { return !c.isPrint(); })) {
        return std::nullopt;
    }
    return id;
}

// A text shown to the operator: control characters dropped, cut to the bound.
QString ShownText(const QJsonValue& value, int maxChars) {
    if (!value.isString()) return {};
    QString text;
    for (const QChar c : value.toString()) {
        // The bound counts kept characters only, and trimming afterwards can shorten the result
        // further; e.g. "  Kitchen" followed by a newline gives "Kitchen".
        if (text.size() >= maxChars) break;
        if (c.isPrint()) text.append(c);
    }
    return text.trimmed();
}

std::optional<int> PercentOf(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double percent = value.toDouble();
    if (!std::isfinite(percent) || percent < 0 || percent > 100) return std::nullopt;
    // Rounded half away from zero: 49.5 gives 50, while 100.4 is refused before any rounding.
    return static_cast<int>(std::lround(percent));
}

struct Volume {
    int percent;
    bool muted;
};

std::optional<Volume> VolumeOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject volume = value.toObject();
    const std::optional<int> percent = PercentOf(volume.value(QLatin1String("percent")));
    const QJsonValue muted = volume.value(QLatin1String("muted"));
    // Both fields must be valid; a volume with only one of them is refused whole.
    if (!percent || !muted.isBool()) return std::nullopt;
    return Volume{*percent, muted.toBool()};
}

std::optional<SnapcastClient> ClientOf(const QJsonValue& value, const QString& streamId) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QString> id = IdOf(object.value(QLatin1String("id")));
    const QJsonValue connected = object.value(QLatin1String("connected"));
    const QJsonObject config = object.value(QLatin1String("config")).toObject();
    const std::optional<Volume> volume = VolumeOf(config.value(QLatin1String("volume")));
    // A client needs an id, a boolean connected and a valid volume; the host and name fields are
    // optional text.
    if (!id || !connected.isBool() || !volume) return std::nullopt;
    SnapcastClient client;
    client.id = *id;
    const QJsonObject host = object.value(QLatin1String("host")).toObject();
    client.hostName = ShownText(host.value(QLatin1String("name")), snapcast::kMaxNameChars);
    client.hostIp = ShownText(host.value(QLatin1String("ip")), snapcast::kMaxAddressChars);
    client.name = ShownText(config.value(QLatin1String("name")), snapcast::kMaxNameChars);
    if (client.name.isEmpty()) client.name = client.hostName;
    // The name falls back from the configured name to the host's name to the id. The id is cut to
    // the name bound, since ids may be longer (128 against 100).
    if (client.name.isEmpty()) client.name = client.id.left(snapcast::kMaxNameChars);
    client.connected = connected.toBool();
    client.volume = volume->percent;
    client.muted = volume->muted;
    client.streamId = streamId;
    return client;
}

std::optional<SnapcastStream> StreamOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QString> id = IdOf(object.value(QLatin1String("id")));
    if (!id) return std::nullopt;
    SnapcastStream stream;
    stream.id = *id;
    stream.status = ShownText(object.value(QLatin1String("status")), 16);
    const QJsonObject uri = object.value(QLatin1String("uri")).toObject();
    stream.scheme = ShownText(uri.value(QLatin1String("scheme")), 16);
    const QJsonValue path = uri.value(QLatin1String("path"));
    // A path that is too long is left empty rather than refusing the stream.
    if (path.isString() && path.toString().size() <= snapcast::kMaxPathChars) {
        stream.path = path.toString();
    }
    // Only a missing sampleformat or one that parses is known; null, a number or a bad string make
    // it unknown. A failed parse leaves stream.format at its defaults.
    const QJsonValue format =
        uri.value(QLatin1String("query")).toObject().value(QLatin1String("sampleformat"));
    // A stream that declares no format reads the server's default, 48000:16:2.
    stream.formatKnown =
        format.isUndefined() || (format.isString() && ParseSampleFormat(format.toString(),
                                                                        stream.format));
    return stream;
}

}  // namespace

const SnapcastClient* SnapcastStatus::client(const QString& id) const {
    const auto found = std::find_if(clients.begin(), clients.end(),
                                    [&](const SnapcastClient& c) { return c.id == id; });
    return found == clients.end() ? nullptr : &*found;
}

SnapcastClient* SnapcastStatus::client(const QString& id) {
    // The mutable overload reuses the const search and casts its result back.
    return const_cast<SnapcastClient*>(std::as_const(*this).client(id));
}

const SnapcastStream* SnapcastStatus::stream(const QString& id) const {
    const auto found = std::find_if(streams.begin(), streams.end(),
                                    [&](const SnapcastStream& s) { return s.id == id; });
    return found == streams.end() ? nullptr : &*found;
}

SnapcastMessage ParseSnapcastMessage(const QByteArray& line) {
    SnapcastMessage message;
    if (line.size() > snapcast::kMaxMessageBytes) {
        message.error = QStringLiteral("message too long");
        return message;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    // Anything but a JSON object, including valid arrays or numbers, is refused.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        message.error = QStringLiteral("not a JSON object");
        return message;
    }
    const QJsonObject object = document.object();
    const QJsonValue method = object.value(QLatin1String("method"));
    const QJsonValue id = object.value(QLatin1String("id"));
    // A notification has a method and no id at all; a line with both is read as an answer.
    if (method.isString() && id.isUndefined()) {
        message.method = method.toString().left(64);
        message.params = object.value(QLatin1String("params")).toObject();
        message.kind = SnapcastMessage::Kind::Notification;
        return message;
    }
    // Our requests carry small whole numbers; anything else answers no request of ours.
    const double number = id.toDouble(-1);
    if (!id.isDouble() || number < 0 || number > 1e15 || number != std::floor(number)) {
        message.error = QStringLiteral("no request id");
        return message;
    }
    message.id = static_cast<std::int64_t>(number);
    // An "error" key makes the line an error even when its value is no object; the text then falls
    // back to "refused".
    if (object.contains(QLatin1String("error"))) {
        const QJsonValue error = object.value(QLatin1String("error"));
        message.error = ShownText(error.toObject().value(QLatin1String("message")), 200);
        if (message.error.isEmpty()) message.error = QStringLiteral("refused");
        message.kind = SnapcastMessage::Kind::Error;
        return message;
    }
    message.result = object.value(QLatin1String("result")).toObject();
    message.kind = SnapcastMessage::Kind::Result;
    return message;
}

SnapcastStatus ParseSnapcastServer(const QJsonObject& server) {
    SnapcastStatus status;
    const QJsonArray groups = server.value(QLatin1String("groups")).toArray();
    int groupCount = 0;
    for (const QJsonValue& groupValue : groups) {
        const QJsonObject group = groupValue.toObject();
        // Groups are counted before the type check, so every group beyond 128 adds to leftOut,
        // object or not.
        if (++groupCount > snapcast::kMaxGroups || !groupValue.isObject()) {
            ++status.leftOut;
            continue;
        }
        // A group with a bad stream_id still keeps its clients, each with an empty streamId.
        const QString streamId = IdOf(group.value(QLatin1String("stream_id"))).value_or(QString());
        for (const QJsonValue& clientValue : group.value(QLatin1String("clients")).toArray()) {
            std::optional<SnapcastClient> client = ClientOf(clientValue, streamId);
            // A repeated id keeps the first client; each rejected client (malformed, past 256, or
            // repeated) adds one to leftOut.
            if (!client || int(status.clients.size()) >= snapcast::kMaxClients ||
                status.client(client->id)) {
                ++status.leftOut;
                continue;
            }
            status.clients.push_back(std::move(*client));
        }
    }
    for (const QJsonValue& streamValue : server.value(QLatin1String("streams")).toArray()) {
        std::optional<SnapcastStream> stream = StreamOf(streamValue);
        if (!stream || int(status.streams.size()) >= snapcast::kMaxStreams ||
            status.stream(stream->id)) {
            ++status.leftOut;
            continue;
        }
        status.streams.push_back(std::move(*stream));
    }
    return status;
}

bool ParseSampleFormat(const QString& text, SnapcastSampleFormat& format) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) return false;
    bool ok[3] = {};
    const int rate = parts[0].toInt(&ok[0]);
    const int bits = parts[1].toInt(&ok[1]);
    const int channels = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) return false;
    // "44100:16:2" passes; "44100:24:2", "48000:16" and "48000:16:2:1" fail, and format is written
    // only on success.
    if (rate < 8000 || rate > 192000 || (bits != 16 && bits != 32) || channels < 1 ||
        channels > 2) {
        return false;
    }
    format = {rate, bits, channels};
    return true;
}

SnapcastChange ApplySnapcastNotification(SnapcastStatus& status, const QString& method,
                                         const QJsonObject& params) {
    const std::optional<QString> id = IdOf(params.value(QLatin1String("id")));
    // Server.OnUpdate replaces the whole status, leftOut included.
    if (method == u"Server.OnUpdate") {
        status = ParseSnapcastServer(params.value(QLatin1String("server")).toObject());
        return SnapcastChange::Changed;
    }
    if (method == u"Client.OnVolumeChanged") {
        SnapcastClient* client = id ? status.client(*id) : nullptr;
        const std::optional<Volume> volume = VolumeOf(params.value(QLatin1String("volume")));
        // A change for an unknown client, or with a malformed volume, cannot be applied, so the
        // whole status is asked for again.
        if (!client || !volume) return SnapcastChange::NeedsStatus;
        client->volume = volume->percent;
        client->muted = volume->muted;
        return SnapcastChange::Changed;
    }
    if (method == u"Client.OnNameChanged") {
        SnapcastClient* client = id ? status.client(*id) : nullptr;
        const QString name = ShownText(params.value(QLatin1String("name")),
                                       snapcast::kMaxNameChars);
        if (!client) return SnapcastChange::NeedsStatus;
        // An empty or all-control name keeps the old name, yet the result is still Changed.
        if (!name.isEmpty()) client->name = name;
        return SnapcastChange::Changed;
    }
    if (method == u"Client.OnConnect" || method == u"Client.OnDisconnect") {
        SnapcastClient* known = id ? status.client(*id) : nullptr;
        std::optional<SnapcastClient> client =
            ClientOf(params.value(QLatin1String("client")),
                     known ? known->streamId : QString());
        // The client must parse and carry the id named in params. A known client keeps its group's
        // streamId and is replaced whole, connected flag included.
        if (!client || !id || client->id != *id) return SnapcastChange::NeedsStatus;
        if (known) {
            *known = *client;
        } else if (int(status.clients.size()) < snapcast::kMaxClients) {
            // A new client joins a group the status does not show yet: its stream comes with
            // the next status.
            status.clients.push_back(*client);
            return SnapcastChange::NeedsStatus;
        }
        return SnapcastChange::Changed;
    }
    // Groups, streams and the rest: the whole status is asked for again.
    if (method.startsWith(u"Group.") || method.startsWith(u"Stream.") ||
        method == u"Client.OnDelete") {
        return SnapcastChange::NeedsStatus;
    }
    // Unknown methods leave the status as it is.
    return SnapcastChange::None;
}

QString RoomCaption(const std::vector<SnapcastClient>& clients, const SnapcastClient& client) {
    const auto sameName = std::count_if(clients.begin(), clients.end(), [&](const SnapcastClient& other) {
        return other.name == client.name;
    });
    // The count includes client itself when it is in the list, so more than one means another
    // shares its name. For example, two clients named "Kitchen" with ids a and b show as "Kitchen
    // (a)" and "Kitchen (b)".
    return sameName > 1 ? QStringLiteral("%1 (%2)").arg(client.name, client.id) : client.name;
}

int RoomVolume(int asked, int limit) {
    // The limit is clamped to 0..100 first, then the asked value to 0..limit. Asked 80 with limit
    // 60 gives 60, limit 150 allows up to 100, and asked -5 gives 0.
    return std::clamp(asked, 0, std::clamp(limit, 0, 100));
}

std::vector<QString> ClientsAboveLimit(const SnapcastStatus& status, int limit) {
    std::vector<QString> ids;
    for (const SnapcastClient& client : status.clients) {
        // This amounts to volume above the clamped limit; with limit 70, a client at 80 is listed
        // and one at 70 is not.
        if (client.volume > RoomVolume(client.volume, limit)) ids.push_back(client.id);
    }
    return ids;
}

QByteArray SnapcastRequest(std::int64_t id, const QString& method, const QJsonObject& params) {
    QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                        {QStringLiteral("id"), static_cast<double>(id)},
                        {QStringLiteral("method"), method}};
    // params is left out entirely when empty, not sent as {}.
    if (!params.isEmpty()) request.insert(QStringLiteral("params"), params);
    // The id goes out as a JSON number, the form ParseSnapcastMessage accepts back; the compact
    // line ends in CRLF.
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + "\r\n";
}

}  // namespace platterix
