/*
 * Checks the Snapcast protocol helpers against the JSON-RPC lines a server sends and the requests
 * sent back. A line is first classified as a result, error, notification or invalid message. The
 * server object inside a result becomes a bounded status of clients and streams. Notifications
 * then edit that status in place or ask for the whole status again, and volume helpers hold rooms
 * to a venue limit. Json, Client and Server build inputs so each test varies only the field it is
 * about; Server puts every client in one group playing Jukebox, which is why parsed clients report
 * that stream.
 */
#include "platform/snapcast_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace platterix {
namespace {

// Gives an empty object when the text is not a JSON object, since QJsonDocument yields a null
// document on a parse error, so each params literal must be well formed to test anything.
QJsonObject Json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Builds one client nested as the server sends it: volume under config.volume, and host name "pi-"
// plus the id. The values are QJsonValue so a case can pass a wrong type, such as a string percent
// or a numeric muted. The default empty config name lets the parser fall back to the host name.
QJsonObject Client(const QString& id, QJsonValue percent, QJsonValue muted = false,
                   QJsonValue connected = true, QString name = {}) {
    return {{"id", id},
            {"connected", connected},
            {"host", QJsonObject{{"name", "pi-" + id}}},
            {"config", QJsonObject{{"name", name},
                                   {"volume", QJsonObject{{"percent", percent},
                                                          {"muted", muted}}}}}};
}

// Wraps the clients in the single group g1 on stream Jukebox; that group stream_id becomes each
// parsed client's stream.
QJsonObject Server(const QJsonArray& clients, const QJsonArray& streams = {}) {
    return {{"groups", QJsonArray{QJsonObject{{"id", "g1"}, {"stream_id", "Jukebox"},
                                              {"clients", clients}}}},
            {"streams", streams}};
}

// Judging by the expected values below, an empty config name is shown as the host name, so roomA
// appears as terrace, while roomB keeps Bar and has an empty ip.
TEST(SnapcastStatus, ReadsWhatTheServerReports) {
    // As the server sends it, shortened.
    const SnapcastMessage message = ParseSnapcastMessage(
        R"({"id":1,"jsonrpc":"2.0","result":{"server":{"groups":[{"clients":[)"
        R"({"config":{"instance":1,"latency":0,"name":"","volume":{"muted":false,"percent":74}},)"
        R"("connected":true,"host":{"ip":"192.168.1.20","name":"terrace"},"id":"roomA"},)"
        R"({"config":{"name":"Bar","volume":{"muted":true,"percent":20}},)"
        R"("connected":false,"host":{"name":"pi"},"id":"roomB"}],)"
        R"("id":"g","muted":false,"name":"","stream_id":"Jukebox"}],)"
        R"("streams":[{"id":"Jukebox","status":"idle","uri":{"path":"/tmp/s/fifo",)"
        R"("query":{"sampleformat":"44100:16:2"},"scheme":"pipe"}}]}}})");
    ASSERT_EQ(message.kind, SnapcastMessage::Kind::Result);
    EXPECT_EQ(message.id, 1);
    // The server object is parsed apart from the message, from result.server.
    const SnapcastStatus status = ParseSnapcastServer(message.result["server"].toObject());
    ASSERT_EQ(status.clients.size(), 2u);
    EXPECT_EQ(status.clients[0], (SnapcastClient{"roomA", "terrace", true, 74, false, "Jukebox",
                                                 "192.168.1.20", "terrace"}));
    EXPECT_EQ(status.clients[1], (SnapcastClient{"roomB", "Bar", false, 20, true, "Jukebox", "", "pi"}));
    ASSERT_EQ(status.streams.size(), 1u);
    // The uri query's 44100:16:2 is split into rate, bits and channels, and the final true marks
    // the format as known.
    EXPECT_EQ(status.streams[0], (SnapcastStream{"Jukebox", "idle", "pipe", "/tmp/s/fifo",
                                                 {44100, 16, 2}, true}));
    // leftOut counts entries dropped while parsing; nothing in this line is malformed.
    EXPECT_EQ(status.leftOut, 0);
}

TEST(SnapcastStatus, LeavesOutWhatIsMalformedAndKeepsTheRest) {
    // One character over kMaxIdChars, so an id of exactly that length is the longest accepted.
    const QString longId(snapcast::kMaxIdChars + 1, 'x');
    const struct {
        const char* what;
        QJsonObject client;
    } bad[] = {
        {"percent over 100", Client("a", 101)},
        {"percent below 0", Client("a", -1)},
        {"percent a string", Client("a", "50")},
        {"muted a number", Client("a", 50, 1)},
        {"connected a string", Client("a", 50, false, "yes")},
        {"id too long", Client(longId, 50)},
        {"id empty", Client("", 50)},
        {"id with a newline", Client("a\nb", 50)},
        {"no config", QJsonObject{{"id", "a"}, {"connected", true}}},
    };
    // Each bad client sits beside one good client, so every case must drop exactly one entry and
    // keep the other: one bad entry does not spoil its group.
    for (const auto& c : bad) {
        const SnapcastStatus status =
            ParseSnapcastServer(Server({c.client, Client("good", 40)}));
        ASSERT_EQ(status.clients.size(), 1u) << c.what;
        EXPECT_EQ(status.clients[0].id, "good") << c.what;
        EXPECT_EQ(status.leftOut, 1) << c.what;
    }
    // A duplicate id is left out, the first kept.
    const SnapcastStatus twice = ParseSnapcastServer(Server({Client("a", 10), Client("a", 90)}));
    ASSERT_EQ(twice.clients.size(), 1u);
    // The kept copy is the first, with volume 10 rather than 90.
    EXPECT_EQ(twice.clients[0].volume, 10);
    // Not objects at all: nothing, and nothing breaks.
    EXPECT_TRUE(ParseSnapcastServer(Json(R"({"groups":7,"streams":"x"})")).clients.empty());
    // 4 is the three non-object groups 1, [] and null plus the non-object stream 2; each such
    // entry counts once.
    EXPECT_EQ(ParseSnapcastServer(Json(R"({"groups":[1,[],null],"streams":[2]})")).leftOut, 4);
}

TEST(SnapcastStatus, BoundsCountsAndTexts) {
    QJsonArray many;
    // 40 clients and 3 streams past their bounds are cut, which gives the 43 expected as leftOut.
    for (int i = 0; i < snapcast::kMaxClients + 40; ++i) many.append(Client(QString::number(i), 5));
    QJsonArray streams;
    for (int i = 0; i < snapcast::kMaxStreams + 3; ++i) {
        streams.append(QJsonObject{{"id", QString::number(i)}});
    }
    const SnapcastStatus status = ParseSnapcastServer(Server(many, streams));
    EXPECT_EQ(int(status.clients.size()), snapcast::kMaxClients);
    EXPECT_EQ(int(status.streams.size()), snapcast::kMaxStreams);
    EXPECT_EQ(status.leftOut, 43);

    QJsonArray groups;
    for (int i = 0; i < snapcast::kMaxGroups + 1; ++i) {
        groups.append(QJsonObject{{"clients", QJsonArray{Client("c" + QString::number(i), 5)}}});
    }
    // With one client per group, kMaxGroups + 1 groups yield kMaxGroups clients, so the group past
    // the bound is dropped with its client.
    EXPECT_EQ(int(ParseSnapcastServer({{"groups", groups}}).clients.size()), snapcast::kMaxGroups);

    // A name is shown as plain text: control characters go, the length is bounded; an empty
    // name falls back to the host's, then to the id.
    const QString name = QString("\x1b[31mBar\tRoom\x07") + QString(300, 'n');
    const SnapcastStatus named = ParseSnapcastServer(Server({Client("a", 5, false, true, name)}));
    ASSERT_EQ(named.clients.size(), 1u);
    // The escape character, tab and bell are removed but the printable "[31m" stays, so single
    // control characters are stripped, not whole escape sequences; the result is then cut to
    // kMaxNameChars.
    EXPECT_TRUE(named.clients[0].name.startsWith("[31mBarRoom"));
    EXPECT_EQ(named.clients[0].name.size(), snapcast::kMaxNameChars);
    // Client gives host name pi-a, which stands in for the empty config name.
    EXPECT_EQ(ParseSnapcastServer(Server({Client("a", 5)})).clients[0].name, "pi-a");

    // A line over kMaxMessageBytes is Invalid.
    EXPECT_EQ(ParseSnapcastMessage(QByteArray(snapcast::kMaxMessageBytes + 1, ' ')).kind,
              SnapcastMessage::Kind::Invalid);
}

TEST(SnapcastStatus, SampleFormats) {
    // Accepted formats span rates 8000 to 192000, 16 or 32 bits and 1 or 2 channels; the failing
    // cases sit one past each rate end, at 24 bits, at 0 and 6 channels, with too few or too many
    // fields, a sign, letters, or nothing.
    const struct {
        const char* text;
        bool ok;
        SnapcastSampleFormat format;
    } cases[] = {
        {"48000:16:2", true, {48000, 16, 2}}, {"44100:32:1", true, {44100, 32, 1}},
        {"8000:16:2", true, {8000, 16, 2}},   {"192000:16:2", true, {192000, 16, 2}},
        {"7999:16:2", false, {}},             {"192001:16:2", false, {}},
        {"48000:24:2", false, {}},            {"48000:16:0", false, {}},
        {"48000:16:6", false, {}},            {"48000:16", false, {}},
        {"48000:16:2:1", false, {}},          {"a:b:c", false, {}},
        {"-48000:16:2", false, {}},           {"", false, {}},
    };
    for (const auto& c : cases) {
        SnapcastSampleFormat format;
        EXPECT_EQ(ParseSampleFormat(c.text, format), c.ok) << c.text;
        // The output is compared only on success; its value after a failure is not checked.
        if (c.ok) {
            EXPECT_EQ(format, c.format) << c.text;
        }
    }
    // A stream without a declared format is fed in the server's default.
    const SnapcastStatus status = ParseSnapcastServer(
        Json(R"({"streams":[{"id":"a","uri":{"query":{}}},)"
             R"({"id":"b","uri":{"query":{"sampleformat":"48000:24:2"}}}]})"));
    ASSERT_EQ(status.streams.size(), 2u);
    // Stream a has no sampleformat and gets 48000:16:2 as known; stream b names a rejected format,
    // so it is kept but marked unknown rather than dropped.
    EXPECT_TRUE(status.streams[0].formatKnown);
    EXPECT_EQ(status.streams[0].format, (SnapcastSampleFormat{48000, 16, 2}));
    EXPECT_FALSE(status.streams[1].formatKnown);
}

TEST(SnapcastStatus, Messages) {
    // An id of -1 is expected whenever the message has no usable id. A notification carries a
    // method and no id; an id must be a non-negative integral number, so a string, a fraction, a
    // negative and 1e300 are Invalid, as are a non-object, truncated JSON and an empty line.
    const struct {
        const char* line;
        SnapcastMessage::Kind kind;
        std::int64_t id;
    } cases[] = {
        {R"({"jsonrpc":"2.0","method":"Client.OnVolumeChanged","params":{"id":"a"}})",
         SnapcastMessage::Kind::Notification, -1},
        {R"({"id":7,"jsonrpc":"2.0","result":{}})", SnapcastMessage::Kind::Result, 7},
        {R"({"id":7,"error":{"code":-32603,"message":"Client not found"}})",
         SnapcastMessage::Kind::Error, 7},
        {R"({"id":"7","result":{}})", SnapcastMessage::Kind::Invalid, -1},
        {R"({"id":1.5,"result":{}})", SnapcastMessage::Kind::Invalid, -1},
        {R"({"id":-1,"result":{}})", SnapcastMessage::Kind::Invalid, -1},
        {R"({"id":1e300,"result":{}})", SnapcastMessage::Kind::Invalid, -1},
        {R"([1,2])", SnapcastMessage::Kind::Invalid, -1},
        {R"({"id":1,"result":)", SnapcastMessage::Kind::Invalid, -1},
        {"", SnapcastMessage::Kind::Invalid, -1},
    };
    for (const auto& c : cases) {
        const SnapcastMessage message = ParseSnapcastMessage(c.line);
        EXPECT_EQ(message.kind, c.kind) << c.line;
        EXPECT_EQ(message.id, c.id) << c.line;
    }
    // The text comes from error.message; a missing code does not stop it being read.
    EXPECT_EQ(ParseSnapcastMessage(R"({"id":3,"error":{"message":"Client not found"}})").error,
              "Client not found");
}

TEST(SnapcastStatus, NotificationsKeepTheStatusCurrent) {
    // The steps run in order on this one status, so each step sees the edits of those before it.
    SnapcastStatus status = ParseSnapcastServer(Server({Client("a", 50), Client("b", 60)}));
    const struct {
        const char* method;
        const char* params;
        SnapcastChange change;
    } steps[] = {
        {"Client.OnVolumeChanged", R"({"id":"a","volume":{"muted":true,"percent":30}})",
         SnapcastChange::Changed},
        // Out of range or for a client not known: the whole status is asked for instead.
        {"Client.OnVolumeChanged", R"({"id":"a","volume":{"muted":false,"percent":300}})",
         SnapcastChange::NeedsStatus},
        {"Client.OnVolumeChanged", R"({"id":"zz","volume":{"muted":false,"percent":3}})",
         SnapcastChange::NeedsStatus},
        {"Client.OnNameChanged", R"({"id":"b","name":"Terrace"})", SnapcastChange::Changed},
        {"Client.OnDisconnect",
         R"({"id":"b","client":{"id":"b","connected":false,"config":{"name":"Terrace",)"
         R"("volume":{"muted":false,"percent":60}}}})",
         SnapcastChange::Changed},
        // The client object must be the one the id names.
        {"Client.OnConnect",
         R"({"id":"b","client":{"id":"a","connected":true,"config":{"name":"x",)"
         R"("volume":{"muted":false,"percent":1}}}})",
         SnapcastChange::NeedsStatus},
        {"Client.OnConnect",
         R"({"id":"c","client":{"id":"c","connected":true,"config":{"name":"Cellar",)"
         R"("volume":{"muted":false,"percent":10}}}})",
         SnapcastChange::NeedsStatus},
        {"Group.OnStreamChanged", R"({"id":"g1","stream_id":"x"})", SnapcastChange::NeedsStatus},
        {"Client.OnLatencyChanged", R"({"id":"a","latency":10})", SnapcastChange::None},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(ApplySnapcastNotification(status, step.method, Json(step.params)), step.change)
            << step.method << " " << step.params;
    }
    // The third client is c, added by the second OnConnect even though that step returned
    // NeedsStatus.
    ASSERT_EQ(status.clients.size(), 3u);
    // Client a keeps 30 and muted from the first step, since the rejected 300 changed nothing; its
    // stream is still Jukebox because OnStreamChanged only asked for the status.
    EXPECT_EQ(*status.client("a"), (SnapcastClient{"a", "pi-a", true, 30, true, "Jukebox", "", "pi-a"}));
    // Taken whole from the notification, which names no host.
    EXPECT_EQ(*status.client("b"), (SnapcastClient{"b", "Terrace", false, 60, false, "Jukebox", "", ""}));
    // The name comes from the config in the OnConnect notification.
    EXPECT_EQ(status.client("c")->name, "Cellar");
}

TEST(SnapcastStatus, RoomsStayWithinTheVenuesLimit) {
    const struct {
        // RoomVolume clamps asked to 0 through limit, and the limit itself to 0 through 100, as
        // {40, 250, 40} and {40, -3, 0} show.
        int asked, limit, volume;
    } cases[] = {{50, 100, 50}, {100, 60, 60}, {-5, 60, 0}, {130, 100, 100},
                 {40, -3, 0},   {40, 250, 40}, {60, 60, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoomVolume(c.asked, c.limit), c.volume) << c.asked << " " << c.limit;
    }
    const SnapcastStatus status =
        ParseSnapcastServer(Server({Client("a", 80), Client("b", 60), Client("c", 61)}));
    // Only volumes strictly above the limit are listed, so b at 60 is not and c at 61 is; the
    // order follows the status.
    EXPECT_EQ(ClientsAboveLimit(status, 60), (std::vector<QString>{"a", "c"}));
    EXPECT_TRUE(ClientsAboveLimit(status, 100).empty());
}

TEST(SnapcastStatus, RequestsAreOneLineOfJson) {
    // The id carries a quote and a newline, which JSON escaping must keep off the line so that the
    // only newline is the closing CRLF.
    const QByteArray line = SnapcastRequest(
        9, "Client.SetVolume", {{"id", "a\"\n"}, {"volume", QJsonObject{{"percent", 5}}}});
    EXPECT_TRUE(line.endsWith("\r\n"));
    EXPECT_EQ(line.count('\n'), 1);
    const QJsonObject back = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(back["id"].toInt(), 9);
    EXPECT_EQ(back["params"].toObject()["id"].toString(), "a\"\n");
}

}  // namespace
}  // namespace platterix
