// The service on a real socket: the page and its headers, the whole road of a request into
// the queue, covers made by the program, and the bounds the HTTP library holds.
#include "phone/phone_desk.h"
#include "phone/phone_server.h"

#include "catalogue/model.h"
#include "catalogue/search_index.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "support/picture_bombs.h"
#include "support/song_files.h"
#include "support/temp_drives.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace platterix {
namespace {

// A jukebox of two Albums; album 1 has a large cover beside its playlist.
class TestJukebox : public PhoneJukebox {
public:
    explicit TestJukebox(testing::TempDrives& drives) {
        SearchIndexBuilder builder;
        for (int a = 1; a <= 2; ++a) {
            // Albums are numbered from 1, matching the album numbers the tests send in requests.
            catalogue_->AlbumPaths[std::size_t(a)] = QStringLiteral("c:\\music\\album%1.m3u").arg(a);
            for (int s = 1; s <= 3; ++s) {
                // The title carries markup on purpose: the search test expects it back as it
                // stands. The page test, meanwhile, forbids innerHTML in the page.
                catalogue_->AlbumLines(a, 2 * s) = QStringLiteral("<i>Song</i> %1").arg(s);
                // The paths resolve to c:\music\1-1.mp3 and so on. The tag cover test later
                // creates real songs at these paths, and the search test checks that no such path
                // appears in a reply.
                catalogue_->AlbumLines(a, 2 * s + 1) = QStringLiteral("c:\\music\\%1-%2.mp3").arg(a).arg(s);
            }
            catalogue_->AlbumLineCounts[std::size_t(a)] = 7;
            // The count grows with each pass, so addAlbum on the next line sees the Album just
            // filled as part of the catalogue.
            catalogue_->AlbumCount = std::int16_t(a);
            builder.addAlbum(*catalogue_, a, {});
            drives.writeFile(QStringLiteral("c:\\music\\album%1.m3u").arg(a), "#EXTM3U\r\n");
        }
        // The index is finished only after both Albums are added, so searches cover both.
        index_ = builder.finish();
    }
    const Catalogue& catalogue() const override { return *catalogue_; }
    const SearchIndex& searchIndex() const override { return index_; }
    // An empty queue view and no credits. queueSong below accepts every request, so the server's
    // own checks are what decide each refusal the tests look for.
    PhoneQueueView queueView() const override { return {}; }
    bool creditsOn() const override { return false; }
    PhoneRefusal queueSong(int album, int song) override {
        // Fails the test if the server calls into the jukebox from its socket threads. This is why
        // Exchange keeps the main thread processing events.
        EXPECT_EQ(QThread::currentThread(), qApp->thread());  // never from the server's threads
        queued.push_back({album, song});
        return PhoneRefusal::None;
    }
    // Every accepted request, in order. Tests compare it exactly or expect it to stay empty.
    std::vector<std::pair<int, int>> queued;

private:
    std::unique_ptr<Catalogue> catalogue_ = std::make_unique<Catalogue>();
    SearchIndex index_;
};

// A parsed HTTP reply: head is everything before the first blank line, body everything after it.
struct Reply {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;  // the server closed the connection without a reply
    // Case-insensitive lookup that returns the first matching line's value. trimmed() also drops
    // the '\r' left by splitting on '\n'. A missing header and an empty one both give an empty
    // array.
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.first(colon).trimmed().toLower() == name.toLower()) {
                return line.sliced(colon + 1).trimmed();
            }
        }
        return {};
    }
};

// A connection to the service from `from`, an address of the loopback network (127.x.y.z).
int Connect(int port, in_addr_t from = INADDR_LOOPBACK) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // Binding the source to another 127.x.y.z address lets one test process appear as many phones.
    // Port 0 in the source lets the system pick the local port.
    source.sin_addr.s_addr = htonl(from);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(quint16(port));
    // Whatever the source address, the server is always reached at 127.0.0.1.
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait{20, 0};  // a hung server fails the test instead of hanging it
    // With SO_RCVTIMEO set, a recv with no data fails after 20 seconds instead of blocking
    // forever.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

// Reads until the server closes the connection or the receive fails or times out. Every request
// here asks for Connection: close, so the end of the stream is the end of the reply.
Reply ReadReply(int fd) {
    QByteArray all;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        all.append(buffer, n);
    }
    Reply reply;
    const qsizetype end = all.indexOf("\r\n\r\n");
    // No blank line means no complete head, whether nothing came back or only part of a reply
    // before a timeout. Both count as a connection closed without a reply.
    if (end < 0) {
        reply.closed = true;
        return reply;
    }
    reply.head = all.first(end);
    reply.body = all.sliced(end + 4);
    // For "HTTP/1.1 403 Forbidden" the second space-separated word gives 403. With no second word,
    // value(1) is empty and status stays 0.
    reply.status = reply.head.split(' ').value(1).toInt();
    return reply;
}

// Sends `request` from another thread while this one keeps the desk answering.
Reply Exchange(int port, const QByteArray& request, in_addr_t from = INADDR_LOOPBACK) {
    // The blocking socket work runs on its own thread so that this thread stays free to run the
    // server's event-driven work.
    std::future<Reply> reply = std::async(std::launch::async, [port, request, from] {
        const int fd = Connect(port, from);
        // If the connection fails, a default Reply comes back (status 0, not closed), so any
        // status expectation in the test fails.
        if (fd < 0) return Reply{};
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        Reply r = ReadReply(fd);
        ::close(fd);
        return r;
    });
    // Polls every millisecond and processes events in between, so work the server hands to the
    // main thread, such as queueSong, can run while the request waits.
    while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return reply.get();
}

class PhoneServerTest : public ::testing::Test {
protected:
    // Writes a 1200x900 JPEG as Album 1's cover, then starts the server on a system-chosen port.
    // The real port is known only after start, so the desk's settings and the Host value the
    // requests carry are set from it afterwards.
    PhoneServerTest() {
        QImage big(1200, 900, QImage::Format_RGB32);
        big.fill(QColor(200, 30, 90));
        big.save(drives.native(QStringLiteral("c:\\music\\album1.jpg")), "JPEG", 95);
        settings.enabled = true;
        settings.address = QStringLiteral("127.0.0.1");
        settings.port = 0;  // the system's choice
        server = std::make_unique<PhoneServer>(desk, fs);
        QString why;
        EXPECT_TRUE(server->start(settings.address, 0, &why)) << why.toStdString();
        port = server->port();
        settings.port = port;
        desk.setSettings(settings);
        host = "127.0.0.1:" + QByteArray::number(port);
    }

    // Before EnterCode the cookie is empty, so requests go out with an empty Cookie header, as a
    // phone that has not entered the code yet would send.
    QByteArray Get(const QByteArray& path) const {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + cookie +
               "\r\nConnection: close\r\n\r\n";
    }
    // Origin defaults to the server's own address, so only the cross-site case sends a foreign
    // one. The page token header is sent even while the token is empty.
    QByteArray Post(const QByteArray& path, const QByteArray& body, const QByteArray& origin = {}) const {
        return "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + cookie +
               "\r\nOrigin: " + (origin.isEmpty() ? "http://" + host : origin) +
               "\r\nX-Page-Token: " + pageToken +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // Posts the desk's current code. It keeps the cookie's name=value part, up to the first ';',
    // and the pageToken from the JSON body; every later Get and Post sends both.
    void EnterCode() {
        const Reply r = Exchange(port, Post("/api/code", "code=" + desk.currentCode().toLatin1()));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        const QByteArray set = r.header("Set-Cookie");
        cookie = set.left(set.indexOf(';'));
        pageToken = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("pageToken")).toString().toLatin1();
    }

    // Members are built in declaration order. drives exists before jukebox writes its playlists,
    // and jukebox, desk and fs exist before the server. server is destroyed before the desk it
    // uses.
    testing::TempDrives drives;
    FileSystem fs{DriveMap::fromEnvironment()};
    TestJukebox jukebox{drives};
    PhoneSettings settings;
    // The desk starts with default settings; the constructor hands it the real ones once the port
    // is known.
    PhoneDesk desk{jukebox, PhoneSettings{}};
    std::unique_ptr<PhoneServer> server;
    int port = 0;
    QByteArray host;
    QByteArray cookie;
    QByteArray pageToken;
};

TEST_F(PhoneServerTest, ThePageComesWithAStrictPolicyAndARequestReachesTheQueue) {
    // Each of the three static files must carry the policy headers and must not reach outside the
    // jukebox.
    for (const QByteArray& path : {QByteArray("/"), QByteArray("/page.js"), QByteArray("/page.css")}) {
        const Reply page = Exchange(port, Get(path));
        EXPECT_EQ(page.status, 200) << path.toStdString();
        const QByteArray policy = page.header("Content-Security-Policy");
        EXPECT_TRUE(policy.contains("default-src 'none'")) << policy.toStdString();
        EXPECT_TRUE(policy.contains("script-src 'self'"));
        EXPECT_FALSE(policy.contains("unsafe"));
        EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff");
        EXPECT_FALSE(page.body.isEmpty());
        // Nothing from outside the jukebox, and no markup built from data.
        EXPECT_FALSE(page.body.contains("http://")) << path.toStdString();
        EXPECT_FALSE(page.body.contains("https://")) << path.toStdString();
        EXPECT_FALSE(page.body.contains("innerHTML"));
        EXPECT_FALSE(page.body.contains("<script>"));  // no inline script
    }
    // Before the code is entered, the state is refused with 401.
    EXPECT_EQ(Exchange(port, Get("/api/state")).status, 401);
    EnterCode();
    EXPECT_EQ(Exchange(port, Get("/api/state")).status, 200);
    const Reply asked = Exchange(port, Post("/api/request", "album=2&song=3"));
    EXPECT_EQ(asked.status, 200) << asked.body.toStdString();
    // Exactly one queued request: Album 2, song 3.
    EXPECT_EQ(jukebox.queued, (std::vector<std::pair<int, int>>{{2, 3}}));
    const Reply search = Exchange(port, Get("/api/search?q=song%201"));
    EXPECT_TRUE(search.body.contains("<i>Song</i> 1")) << search.body.toStdString();
    // In C++ source "c:\\\\music" is c:\\music, which is how JSON escapes a single backslash. No
    // song path may leak into the search results.
    EXPECT_FALSE(search.body.contains("c:\\\\music"));
}

// The 1200x900 picture comes back re-encoded, with its long side, the width, at the cover bound.
// Album 2 has no picture, and an album value that is not a number finds nothing.
TEST_F(PhoneServerTest, ACoverIsASmallPictureMadeByTheJukebox) {
    EnterCode();
    const Reply cover = Exchange(port, Get("/cover?album=1"));
    ASSERT_EQ(cover.status, 200);
    EXPECT_EQ(cover.header("Content-Type"), "image/jpeg");
    const QImage picture = QImage::fromData(cover.body, "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(std::max(picture.width(), picture.height()), kPhoneCoverPixels);
    EXPECT_EQ(picture.width(), kPhoneCoverPixels);
    EXPECT_NE(cover.body, drives.readFile(QStringLiteral("c:\\music\\album1.jpg")));
    EXPECT_EQ(Exchange(port, Get("/cover?album=2")).status, 404);  // no picture
    EXPECT_EQ(Exchange(port, Get("/cover?album=../../etc/passwd")).status, 404);
}

// An Album with no picture file shows the picture in its songs' tags, as the screen does: the
// first song carrying one, made small; a lying picture gives none and nothing breaks.
TEST_F(PhoneServerTest, ACoverFromTheSongsTagsIsMadeSmallToo) {
    EnterCode();
    const auto song = [this](int album, int number) {
        return drives.native(QStringLiteral("c:\\music\\%1-%2.mp3").arg(album).arg(number));
    };
    // The first song has no picture, so the cover must come from song 2, the first song that
    // carries one.
    ASSERT_TRUE(testing::MakeSong(song(2, 1)));  // no picture
    ASSERT_TRUE(testing::MakeSong(song(2, 2)));
    ASSERT_TRUE(testing::MakeSong(song(2, 3)));
    QImage red(800, 600, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    QByteArray redBytes;
    QBuffer buffer(&redBytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "JPEG", 95);
    ASSERT_TRUE(testing::EmbedPicture(song(2, 2), redBytes, QStringLiteral("image/jpeg")));
    // Song 3's picture differs in colour from song 2's, so the middle pixel shows which song
    // supplied the cover.
    ASSERT_TRUE(testing::EmbedPicture(song(2, 3), testing::PictureBytes("JPG", 0x2020dc, 300),
                                      QStringLiteral("image/jpeg")));

    for (int round = 0; round < 2; ++round) {  // the second from what was found the first time
        const Reply cover = Exchange(port, Get("/cover?album=2"));
        ASSERT_EQ(cover.status, 200) << round;
        EXPECT_EQ(cover.header("Content-Type"), "image/jpeg");
        const QImage picture = QImage::fromData(cover.body, "JPEG");
        ASSERT_FALSE(picture.isNull());
        // An 800x600 source scaled to kPhoneCoverPixels wide keeps its 4:3 shape, so its height is
        // three quarters of that width.
        EXPECT_EQ(picture.size(), QSize(kPhoneCoverPixels, kPhoneCoverPixels * 3 / 4));
        const QColor middle = picture.pixelColor(picture.rect().center());
        EXPECT_GT(middle.red(), 180);  // song 2's, not song 3's
        EXPECT_LT(middle.blue(), 80);
        // The original JPEG's first bytes must not appear, so the cover was re-encoded rather than
        // passed through.
        EXPECT_FALSE(cover.body.contains(redBytes.left(64)));
    }

    // A bomb in the tags of the only song that carries a picture: no picture, no crash.
    ASSERT_TRUE(testing::MakeSong(song(1, 1)));
    // With the picture file gone, Album 1 has to fall back to its songs' tags.
    ASSERT_TRUE(QFile::remove(drives.native(QStringLiteral("c:\\music\\album1.jpg"))));
    ASSERT_TRUE(testing::EmbedPicture(song(1, 1), testing::LyingPicture("JPG", QSize(60000, 60000)),
                                      QStringLiteral("image/jpeg")));
    // A picture that claims 60000x60000 gives no cover, and the state request that follows shows
    // the server still answers.
    EXPECT_EQ(Exchange(port, Get("/cover?album=1")).status, 404);
    EXPECT_EQ(Exchange(port, Get("/api/state")).status, 200);
}

TEST_F(PhoneServerTest, OversizedMalformedAndCrossSiteRequestsAreRefused) {
    EnterCode();
    QByteArray manyHeaders = "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + cookie + "\r\n";
    // kMaxHeaders + 5 extra header lines, on top of Host, Cookie and Connection.
    for (int i = 0; i < kMaxHeaders + 5; ++i) manyHeaders += "X-H" + QByteArray::number(i) + ": 1\r\n";
    manyHeaders += "Connection: close\r\n\r\n";
    const QByteArray hugeHeader = "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nX-Big: " +
                                  QByteArray(kConnectionMemoryBytes * 2, 'a') + "\r\nConnection: close\r\n\r\n";
    const struct {
        const char* what;
        QByteArray request;
        int lowest;  // the status, or at least this for what the library refuses itself
        int highest;
    } cases[] = {
        {"a body over the bound", Post("/api/request", "album=1&song=1&x=" + QByteArray(kMaxBodyBytes, 'a')), 413, 413},
        {"a body of a gigabyte announced", QByteArray(Post("/api/request", "album=1&song=1")).replace("Content-Length: 14", "Content-Length: 1000000000"), 413, 413},
        {"a chunked body past the bound", "POST /api/request HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
             "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n800\r\n" + QByteArray(0x800, 'a') + "\r\n0\r\n\r\n", 400, 499},
        {"too many headers", manyHeaders, 431, 431},
        {"a header line beyond the memory", hugeHeader, 400, 499},
        {"a long path", Get("/" + QByteArray(kMaxUrlBytes, 'a')), 414, 414},
        {"a long query", Get("/api/search?q=" + QByteArray(kMaxFieldBytes + 1, 'a')), 400, 400},
        {"another host", QByteArray(Get("/api/state")).replace(host, "evil.example:80"), 421, 421},
        {"no host", "GET / HTTP/1.0\r\n\r\n", 400, 421},
        {"PUT", QByteArray(Get("/api/state")).replace("GET", "PUT"), 405, 405},
        {"GET to ask", Get("/api/request?album=1&song=1"), 405, 405},
        {"a cross-site POST", Post("/api/request", "album=1&song=1", "http://evil.example"), 403, 403},
        {"no page token", QByteArray(Post("/api/request", "album=1&song=1")).replace("X-Page-Token: " + pageToken, "X-Other: 1"), 403, 403},
        {"a repeated field", Get("/api/albums?page=1&page=2"), 400, 400},
        {"too many fields", Get("/api/search?a=1&b=1&c=1&d=1&e=1&f=1&g=1&h=1&i=1&q=x"), 400, 400},
        {"garbage", "\x01\x02 nothing \r\n\r\n", 400, 505},
        {"an unknown path", Get("/api/skip"), 404, 404},
        {"a path out of the page", Get("/../../etc/passwd"), 404, 404},
    };
    for (const auto& c : cases) {
        const Reply r = Exchange(port, c.request);
        // Every case has a lowest status of at least 400, so a dropped connection always passes as
        // a refusal.
        if (r.closed) {
            EXPECT_GE(c.lowest, 400) << c.what;  // dropped without an answer: refused too
        } else {
            EXPECT_GE(r.status, c.lowest) << c.what << ": " << r.head.toStdString();
            EXPECT_LE(r.status, c.highest) << c.what << ": " << r.head.toStdString();
        }
    }
    // None of the refused requests reached the queue.
    EXPECT_TRUE(jukebox.queued.empty());
    // Still serving.
    EXPECT_EQ(Exchange(port, Get("/api/state")).status, 200);
}

TEST_F(PhoneServerTest, AFloodFromOneAddressIsSlowed) {
    int slowed = 0;
    // kFloodBurst + 20 requests from 127.0.0.1. Between 1 and 20 of them must be slowed with 429,
    // and each slowed reply must carry Retry-After.
    for (int i = 0; i < kFloodBurst + 20; ++i) {
        const Reply r = Exchange(port, Get("/page.css"));
        if (r.status == 429) {
            ++slowed;
            EXPECT_FALSE(r.header("Retry-After").isEmpty());
        }
    }
    // The burst is served; what the refill does not cover is not (the refill during the run
    // may let a few more through).
    EXPECT_GT(slowed, 0);
    EXPECT_LE(slowed, 20);
}

TEST_F(PhoneServerTest, WrongCodesFromManyAddressesBarNewPhonesOnly) {
    EnterCode();  // a phone already in, from 127.0.0.1
    const QByteArray inside = cookie;
    cookie.clear();
    // Each address as many wrong codes as it may type, from as many addresses as it takes.
    for (int i = 0; i < kWrongCodesInAll; ++i) {
        const in_addr_t from = INADDR_LOOPBACK + 1 + in_addr_t(i / kWrongCodesPerWindow);
        const Reply r = Exchange(port, Post("/api/code", "code=nope"), from);
        // Every try is a plain 403, never a 429, because no single address goes past its own
        // allowance.
        ASSERT_EQ(r.status, 403) << i << " " << r.body.toStdString();
    }
    // The right code from an address that typed nothing wrong: refused in plain words.
    const Reply refused =
        Exchange(port, Post("/api/code", "code=" + desk.currentCode().toLatin1()), INADDR_LOOPBACK + 99);
    EXPECT_EQ(refused.status, 429);
    // A refused code sets no cookie.
    EXPECT_TRUE(refused.header("Set-Cookie").isEmpty());
    EXPECT_GT(refused.header("Retry-After").toInt(), 0);
    EXPECT_TRUE(QJsonDocument::fromJson(refused.body).object().value(QStringLiteral("error"))
                    .toString().contains(QStringLiteral("wrong codes"))) << refused.body.toStdString();
    // The phone already in goes on.
    cookie = inside;
    EXPECT_EQ(Exchange(port, Get("/api/state")).status, 200);
    // The bar applies only to entering the code: a cookie obtained earlier can still read state
    // and make requests.
    EXPECT_EQ(Exchange(port, Post("/api/request", "album=1&song=2")).status, 200);
}

TEST_F(PhoneServerTest, StoppingClosesEveryConnection) {
    // Connections that sent half a request, and one that waits for nothing at all.
    std::vector<int> open;
    // Three connections each send the head of a request without its closing blank line, so the
    // server is left waiting on them.
    for (int i = 0; i < 3; ++i) {
        const int fd = Connect(port);
        ASSERT_GE(fd, 0);
        const QByteArray half = "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n";
        ::send(fd, half.constData(), size_t(half.size()), MSG_NOSIGNAL);
        open.push_back(fd);
    }
    server->stop();
    EXPECT_FALSE(server->running());
    for (int fd : open) {
        char c;
        EXPECT_LE(::recv(fd, &c, 1, 0), 0);  // closed, not left hanging (the receive times out at 20 s)
        ::close(fd);
    }
    // Connect returns -1 once nothing accepts connections on the port.
    EXPECT_LT(Connect(port), 0);  // nobody listens any more
}

TEST_F(PhoneServerTest, APortInUseIsSaidAndAnotherAddressKindIsRefused) {
    QTcpServer taken;
    // The QTcpServer holds a loopback port, so the second server's start on that port must fail.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    PhoneServer second(desk, fs);
    QString why;
    EXPECT_FALSE(second.start(QStringLiteral("127.0.0.1"), taken.serverPort(), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("in use"))) << why.toStdString();
    EXPECT_FALSE(second.running());
    // An IPv6 address is refused, as is text that is not an address.
    EXPECT_FALSE(second.start(QStringLiteral("::1"), 0, &why));
    EXPECT_FALSE(second.start(QStringLiteral("not an address"), 0, &why));
}

}  // namespace
}  // namespace platterix

int main(int argc, char** argv) {
    // The QCoreApplication supplies qApp, used in queueSong's thread check and in the event
    // processing Exchange relies on.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
