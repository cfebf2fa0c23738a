/*
 * Runs the phones' HTTP service on libmicrohttpd's own threads. Each request is gathered into a
 * Request over several callback rounds and checked in turn against the header count, the URL
 * length, the Host header and a per-address flood gate. It is then either answered from the
 * built-in page files or turned into a PhoneCall, which is posted to the desk on this object's
 * thread while the library thread waits on the shared Waits. The wait ends when the answer comes,
 * the time runs out, or stop() sets stopping. When the desk names an Album's cover, the picture is
 * found, shrunk and re-encoded here, and the results are kept in two caches guarded by coverLock_.
 */
#include "phone/phone_server.h"

#include "catalogue/album_art.h"
#include "catalogue/picture_source.h"
#include "phone/phone_call.h"
#include "phone/phone_desk.h"
#include "platform/picture_decoder.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QImageWriter>
#include <QMetaObject>
#include <QUrl>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platterix {

namespace {

// Every answer: nothing from elsewhere, no framing, no guessing of types, no referrer.
constexpr const char* kSecurityHeaders[][2] = {
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
     "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Cross-Origin-Resource-Policy", "same-origin"},
    {"Cross-Origin-Opener-Policy", "same-origin"},
    {"Cache-Control", "no-store"},
};

// One file of the page: the route it answers, the Qt resource it is read from, and the
// Content-Type it is sent with.
struct PageFile {
    PhoneRoute route;
    const char* resource;
    const char* type;
};
// These routes are answered by answerRequest itself and never reach the desk.
constexpr PageFile kPageFiles[] = {
    {PhoneRoute::Page, ":/phone/page.html", "text/html; charset=utf-8"},
    {PhoneRoute::Script, ":/phone/page.js", "text/javascript; charset=utf-8"},
    {PhoneRoute::Style, ":/phone/page.css", "text/css; charset=utf-8"},
};

// A resource that cannot be opened gives an empty array, which is then sent as a 200 with an empty
// body.
QByteArray PageBytes(const char* resource) {
    QFile file(QString::fromLatin1(resource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// An absent header gives an empty array; a present one is cut to kMaxFieldBytes * 16 bytes before
// anything else reads it.
QByteArray HeaderOf(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? QByteArray(value).left(kMaxFieldBytes * 16) : QByteArray();
}

// Gives an empty string when the library has no client address for the connection.
QString PeerAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return {};
    return QHostAddress(info->client_addr).toString();
}

// Runs once for each header the library parsed; the total goes into Request::headers and is
// checked against kMaxHeaders in answerRequest.
MHD_Result CountValues(void* count, MHD_ValueKind, const char*, const char*) {
    ++*static_cast<int*>(count);
    return MHD_YES;
}

// The query's fields as the library decoded them, encoded again for the one form reader.
struct QueryText {
    QByteArray text;
    int fields = 0;
};
// Each key and value is percent-encoded again, so an '&' or '=' inside a decoded value cannot
// split a field. A key with no value gives "key=". Past kMaxFormFields the count stays at
// kMaxFormFields + 1 and iteration stops, which answerRequest turns into a 400.
MHD_Result AppendQueryField(void* out, MHD_ValueKind, const char* key, const char* value) {
    auto* query = static_cast<QueryText*>(out);
    if (++query->fields > kMaxFormFields) return MHD_NO;
    if (!query->text.isEmpty()) query->text += '&';
    query->text += QUrl::toPercentEncoding(QString::fromUtf8(key));
    query->text += '=';
    if (value) query->text += QUrl::toPercentEncoding(QString::fromUtf8(value));
    return MHD_YES;
}

// The body is copied into the response (MUST_COPY), so the answer may go away once this returns.
// The response is released right after queuing because the library holds its own reference. The
// security headers go on every answer, errors included.
int Send(MHD_Connection* connection, const PhoneAnswer& answer) {
    MHD_Response* response = MHD_create_response_from_buffer(
        size_t(answer.body.size()), const_cast<char*>(answer.body.constData()),
        MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", answer.contentType.constData());
    for (const auto& header : kSecurityHeaders) MHD_add_response_header(response, header[0], header[1]);
    for (const auto& [name, value] : answer.headers) {
        MHD_add_response_header(response, name.constData(), value.constData());
    }
    const int result = MHD_queue_response(connection, unsigned(answer.status), response);
    MHD_destroy_response(response);
    return result;
}

// Binds a throwaway socket to the same address and port. Only EADDRINUSE counts as taken, so any
// other failure, or a socket that cannot be made, gives false and leads to the general message.
bool PortTaken(const QString& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(quint16(port));
    at.sin_addr.s_addr = htonl(QHostAddress(address).toIPv4Address());
    const bool taken = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 && errno == EADDRINUSE;
    ::close(fd);
    return taken;
}

}  // namespace

// The library keeps this in *state between OnRequest rounds. It is created on the first round and
// deleted by OnCompleted.
struct PhoneServer::Request {
    // (read by the library's callbacks below)
    QByteArray body;
    // Counted once, on the first round, while the header list is complete.
    int headers = 0;
};

// One call handed to the desk: answered there, or given up here when it takes too long or
// the service stops.
struct DeskCall {
    // Shared by the library thread that waits and the lambda queued to the desk; answer and done
    // are written only under Waits::lock.
    PhoneCall call;
    PhoneAnswer answer;
    bool done = false;
};

// Held through a shared_ptr by every queued desk call, so the lock and the condition stay valid
// for a lambda that runs after its waiter has given up. stopping wakes every waiter at once.
struct PhoneServer::Waits {
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
};

// Static entry points the C library calls with the server as self; as a friend, they reach Request
// and answerRequest.
struct PhoneServerCallbacks {
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url,
                                const char* method, const char* version, const char* uploadData,
                                size_t* uploadDataSize, void** state);
    static void OnCompleted(void* self, MHD_Connection* connection, void** state,
                            MHD_RequestTerminationCode why);
};

PhoneServer::PhoneServer(PhoneDesk& desk, const FileSystem& fs, QObject* parent)
    : QObject(parent), desk_(desk), fs_(fs), waits_(std::make_shared<Waits>()) {}

// Stopping here joins the library's threads, so none of them can call into this object once it is
// gone.
PhoneServer::~PhoneServer() {
    stop();
}

// Any running daemon is stopped first. Text that is not an IPv4 address is refused before the
// library is touched. stopping is reset because an earlier stop() left it true, and askDesk would
// otherwise answer busy at once.
bool PhoneServer::start(const QString& address, int port, QString* why) {
    stop();
    QHostAddress host;
    if (!host.setAddress(address) || host.protocol() != QAbstractSocket::IPv4Protocol) {
        if (why) *why = QStringLiteral("%1 is not an address of this machine.").arg(address);
        return false;
    }
    {
        std::lock_guard guard(waits_->lock);
        waits_->stopping = false;
    }
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(quint16(port));
    at.sin_addr.s_addr = htonl(host.toIPv4Address());
    // A request waiting for the desk holds its pool thread, so with kServerThreads threads at most
    // that many desk waits run at once.
    daemon_ = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD,
        quint16(port), nullptr, nullptr,
        &PhoneServerCallbacks::OnRequest, this,
        MHD_OPTION_SOCK_ADDR, &at,
        MHD_OPTION_THREAD_POOL_SIZE, unsigned(kServerThreads),
        MHD_OPTION_CONNECTION_LIMIT, unsigned(kMaxConnections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(kMaxConnectionsPerAddress),
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(kConnectionIdleSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(kConnectionMemoryBytes),
        MHD_OPTION_NOTIFY_COMPLETED,
        &PhoneServerCallbacks::OnCompleted, this,
        MHD_OPTION_END);
    // The library does not say why it failed, so PortTaken probes separately to choose the
    // message.
    if (!daemon_) {
        if (why) {
            *why = PortTaken(address, port)
                       ? QStringLiteral("Phone requests could not start: port %1 is in use.").arg(port)
                       : QStringLiteral("Phone requests could not start on %1:%2.").arg(address).arg(port);
        }
        return false;
    }
    // Kept in QHostAddress's canonical form, which is the form HostMatches compares against the
    // Host header.
    address_ = host.toString();
    port_ = port;
    // Port 0 lets the system choose; the port actually bound is read back so port() and the Host
    // check use it.
    if (port_ == 0) {
        const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
        if (info) port_ = info->port;
    }
    return true;
}

// stopping is set and every waiter woken before MHD_stop_daemon joins the threads. Otherwise a
// thread blocked in askDesk would hold the join for up to kDeskWaitMs.
void PhoneServer::stop() {
    if (!daemon_) return;
    {
        std::lock_guard guard(waits_->lock);
        waits_->stopping = true;
    }
    waits_->changed.notify_all();
    MHD_stop_daemon(daemon_);  // closes every connection, joins the threads
    daemon_ = nullptr;
}

// Called at least twice for each request: first with *state null and only the headers read, then
// once for each chunk of body, and finally with an upload size of zero, when the answer is made.
MHD_Result PhoneServerCallbacks::OnRequest(void* self, MHD_Connection* connection, const char* url,
                                           const char* method, const char*, const char* uploadData,
                                           size_t* uploadDataSize, void** state) {
    using Request = PhoneServer::Request;
    auto* server = static_cast<PhoneServer*>(self);
    if (!*state) {
        auto* request = new Request;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &CountValues, &request->headers);
        *state = request;
        // A body announced over the bound is refused before it is read.
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
        // A Content-Length that is not a number also counts as too large: for "abc", ok stays
        // false.
        bool ok = false;
        if (length && (QByteArray(length).toLongLong(&ok) > kMaxBodyBytes || !ok)) {
            // Queuing a response on the first round ends the request without reading its body.
            return Send(connection, ErrorAnswer(413, QStringLiteral("Too large."))) == MHD_YES ? MHD_YES : MHD_NO;
        }
        return MHD_YES;
    }
    auto* request = static_cast<Request*>(*state);
    // Each chunk must be marked as consumed by setting the size to zero; otherwise the library
    // offers the same data again.
    if (*uploadDataSize > 0) {
        // A body that grows past the bound anyway (sent in chunks): the connection is closed.
        if (request->body.size() + qsizetype(*uploadDataSize) > kMaxBodyBytes) return MHD_NO;
        request->body.append(uploadData, qsizetype(*uploadDataSize));
        *uploadDataSize = 0;
        return MHD_YES;
    }
    return server->answerRequest(connection, url, method, *request) == MHD_YES ? MHD_YES : MHD_NO;
}

// Runs for every ending, timeouts and errors included, so the Request made on the first round is
// freed exactly once.
void PhoneServerCallbacks::OnCompleted(void*, MHD_Connection*, void** state,
                                       MHD_RequestTerminationCode) {
    delete static_cast<PhoneServer::Request*>(*state);
    *state = nullptr;
}

// The cheap bounds come first and the Host check before the flood gate, so a request that fails
// any of them is never passed to admit.
int PhoneServer::answerRequest(MHD_Connection* connection, const char* url, const char* method,
                               Request& request) {
    const QByteArray path(url);
    const HttpMethod verb = MethodOf(method);
    if (request.headers > kMaxHeaders) return Send(connection, ErrorAnswer(431, QStringLiteral("Too many headers.")));
    if (path.size() > kMaxUrlBytes) return Send(connection, ErrorAnswer(414, QStringLiteral("Too long.")));
    if (!HostMatches(HeaderOf(connection, "Host"), address_, port_)) {
        return Send(connection, ErrorAnswer(421, QStringLiteral("Not this jukebox.")));
    }
    const QString peer = PeerAddress(connection);
    {
        // The pool threads answer concurrently, and the flood gate is shared by all of them.
        std::lock_guard guard(floodLock_);
        if (!flood_.admit(peer, NowMs())) {
            PhoneAnswer slow = ErrorAnswer(429, QStringLiteral("Slow down."));
            slow.headers.emplaceBack("Retry-After", "2");
            return Send(connection, slow);
        }
    }

    const PhoneRoute route = RouteOf(path);
    // Page files take only GET; any other method on their routes gets a 405.
    for (const PageFile& file : kPageFiles) {
        if (file.route != route) continue;
        if (verb != HttpMethod::Get) return Send(connection, ErrorAnswer(405, QStringLiteral("Not this way.")));
        PhoneAnswer page;
        page.contentType = file.type;
        page.body = PageBytes(file.resource);
        return Send(connection, page);
    }

    PhoneCall call;
    call.route = route;
    call.method = verb;
    call.address = peer;
    QueryText query;
    // The query is rebuilt from the library's decoded fields, not from the raw URL.
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &AppendQueryField, &query);
    if (query.fields > kMaxFormFields) return Send(connection, ErrorAnswer(400, QStringLiteral("Unreadable question.")));
    call.query = query.text;
    call.body = request.body;
    call.cookie = HeaderOf(connection, "Cookie");
    call.pageToken = HeaderOf(connection, "X-Page-Token");
    call.origin = HeaderOf(connection, "Origin");
    call.fetchSite = HeaderOf(connection, "Sec-Fetch-Site");
    call.host = HeaderOf(connection, "Host");
    call.contentType = HeaderOf(connection, "Content-Type");

    // Blocks this library thread until the desk answers, the wait ends, or the server stops.
    PhoneAnswer answer = askDesk(call);
    // A non-empty coverOf means the desk chose a cover. The path is turned into picture bytes here
    // and is never sent, and any failure gives a 404 that names no path.
    if (!answer.coverOf.isEmpty()) {
        PhoneAnswer picture;
        picture.contentType = "image/jpeg";
        picture.body = coverPicture(answer.coverOf, answer.coverSongs);
        if (picture.body.isEmpty()) picture = ErrorAnswer(404, QStringLiteral("No picture."));
        return Send(connection, picture);
    }
    return Send(connection, answer);
}

// Posts a lambda to this object's thread with a queued connection, then waits on the shared
// condition. pending is kept alive by the lambda's copy, so a call given up with 503 is still
// answered and stored, but nobody reads it.
PhoneAnswer PhoneServer::askDesk(const PhoneCall& call) {
    auto pending = std::make_shared<DeskCall>();
    pending->call = call;
    std::shared_ptr<Waits> waits = waits_;
    PhoneDesk* desk = &desk_;
    // Runs on this object's thread; a call given up meanwhile is still answered, unread.
    QMetaObject::invokeMethod(
        this,
        [pending, waits, desk] {
            PhoneAnswer answer = desk->answer(pending->call);
            {
                std::lock_guard guard(waits->lock);
                pending->answer = std::move(answer);
                pending->done = true;
            }
            waits->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(waits->lock);
    // The predicate is also true on stopping, which is why done is checked again below. A timeout
    // returns false even after spurious wake-ups.
    const bool answered = waits->changed.wait_for(guard, std::chrono::milliseconds(kDeskWaitMs), [&] {
        return pending->done || waits->stopping;
    });
    if (!answered || !pending->done) {
        PhoneAnswer busy = ErrorAnswer(503, QStringLiteral("The jukebox is busy: try again."));
        busy.headers.emplaceBack("Retry-After", "2");
        return busy;
    }
    // Still under the lock, so the move cannot race the lambda's write.
    return std::move(pending->answer);
}

// A picture file comes first; when the art says songs are not to be searched next, its empty
// result is returned as is.
std::optional<PictureSource> PhoneServer::albumPicture(const QString& albumPath,
                                                       const QStringList& songPaths) {
    const AlbumArt art = FindAlbumArt(albumPath, fs_);
    if (art.picture || !art.songsNext) return art.picture;
    // The same Album may hold other songs after a reload: its songs are part of the key.
    const QString key = albumPath + u'|' + QString::number(qHash(songPaths.join(u'\n')));
    std::optional<PictureSource> found;
    bool known = false;
    {
        std::lock_guard guard(coverLock_);
        if (const std::optional<PictureSource>* kept = songPictures_.object(key)) {
            found = *kept;
            known = true;
        }
    }
    if (!known) {
        // The songs are searched outside the lock so other threads are not held. Two threads may
        // search the same key, and the later insert replaces the earlier one.
        found = FindSongPicture(SongsOfPaths(songPaths, fs_));
        std::lock_guard guard(coverLock_);
        songPictures_.insert(key, new std::optional<PictureSource>(found));
    }
    // As the song is on disk now, so that a song tagged anew gives its new picture.
    if (found) found = PictureSource::InSong(found->path, found->shownPath);
    return found;
}

// The key joins the source's key, its modification time and its size, so a changed file gets a new
// entry instead of a stale picture.
QByteArray PhoneServer::coverPicture(const QString& albumPath, const QStringList& songPaths) {
    const std::optional<PictureSource> picture = albumPicture(albumPath, songPaths);
    if (!picture) return {};
    const QString key = picture->key() + u'|' +
                        QString::number(picture->modified.toMSecsSinceEpoch()) + u'|' +
                        QString::number(picture->size);
    {
        std::lock_guard guard(coverLock_);
        if (const QByteArray* kept = covers_.object(key)) return *kept;
    }
    // Decoded with a size hint, then scaled keeping the aspect ratio: 1000x500 becomes 160x80.
    // RGB32 drops any alpha before JPEG encoding.
    const QImage decoded = DecodePictureBytes(ReadPictureBytes(*picture),
                                              QSize(kPhoneCoverPixels, kPhoneCoverPixels));
    if (decoded.isNull()) return {};
    const QImage small = decoded.scaled(kPhoneCoverPixels, kPhoneCoverPixels, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(small)) return {};
    std::lock_guard guard(coverLock_);
    // The cost is the byte count, so the cache keeps about kCoverCacheBytes of encoded covers and
    // drops the least recently used.
    covers_.insert(key, new QByteArray(bytes), int(bytes.size()));
    return bytes;
}

}  // namespace platterix
