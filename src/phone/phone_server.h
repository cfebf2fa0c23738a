#pragma once

#include "catalogue/picture_source.h"
#include "phone/phone_book.h"

#include <QByteArray>
#include <QCache>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

struct MHD_Daemon;
struct MHD_Connection;

namespace platterix {

class FileSystem;
class PhoneDesk;
struct PhoneAnswer;
struct PhoneCall;

// The bounds the HTTP library holds for every connection.
inline constexpr int kMaxConnections = 256;          // at once, all addresses together
inline constexpr int kMaxConnectionsPerAddress = 16;
inline constexpr int kConnectionIdleSeconds = 10;    // a silent connection is closed
inline constexpr int kConnectionMemoryBytes = 32 * 1024;  // one request's header lines and URL
inline constexpr int kServerThreads = 4;
// How long a call waits for the jukebox's thread before it is answered "busy".
inline constexpr int kDeskWaitMs = 3000;
// A cover's small picture: at most this many pixels a side, JPEG, this many bytes kept.
inline constexpr int kPhoneCoverPixels = 160;
inline constexpr int kCoverCacheBytes = 8 * 1024 * 1024;
// Albums whose songs were searched for a picture (found or not), kept so that a song is
// parsed once and not at every poll.
inline constexpr int kSongPictureEntries = 4096;

// The HTTP service on libmicrohttpd. Its threads read the requests within the bounds above,
// answer the page itself and hand every other call to the PhoneDesk on the thread this object
// lives on (the jukebox's), through a queued call; nothing else of the jukebox is touched from
// them. Covers are made here: found, decoded, scaled and encoded again, never sent as files.
class PhoneServer : public QObject {
    Q_OBJECT
public:
    PhoneServer(PhoneDesk& desk, const FileSystem& fs, QObject* parent = nullptr);
    ~PhoneServer() override;

    // Listens on `address` (IPv4) and `port`; false, and `why` says so, when it cannot (the
    // port is in use, the address is not this machine's).
    bool start(const QString& address, int port, QString* why = nullptr);
    // Closes every connection and ends the threads; calls waiting for the desk are answered
    // "busy" first.
    void stop();
    bool running() const { return daemon_ != nullptr; }
    const QString& address() const { return address_; }
    int port() const { return port_; }

    struct Request;  // one request as it arrives (phone_server.cpp)

private:
    friend struct PhoneServerCallbacks;
    int answerRequest(MHD_Connection* connection, const char* url, const char* method,
                      Request& request);
    PhoneAnswer askDesk(const PhoneCall& call);
    QByteArray coverPicture(const QString& albumPath, const QStringList& songPaths);
    // The Album's picture as the screen finds it: a picture file, else a song's own picture.
    std::optional<PictureSource> albumPicture(const QString& albumPath, const QStringList& songPaths);

    PhoneDesk& desk_;
    const FileSystem& fs_;
    MHD_Daemon* daemon_ = nullptr;
    QString address_;
    int port_ = 0;

    std::mutex floodLock_;
    FloodGate flood_;

    struct Waits;
    std::shared_ptr<Waits> waits_;  // calls waiting for the desk

    std::mutex coverLock_;
    QCache<QString, QByteArray> covers_{kCoverCacheBytes};
    QCache<QString, std::optional<PictureSource>> songPictures_{kSongPictureEntries};
};

}  // namespace platterix
