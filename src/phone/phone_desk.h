#pragma once

#include "phone/access_code.h"
#include "phone/phone_book.h"
#include "phone/phone_call.h"
#include "phone/phone_settings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace platterix {

class Catalogue;
class SearchIndex;

// Albums a page of the phone's Album list holds.
inline constexpr int kPhoneAlbumsPerPage = 24;
// Hits of a phone's search: as many as the screen's search lists.
inline constexpr int kPhoneSearchHits = 8;

// The queue as the screen shows it: the song playing and the songs waiting, in order.
struct PhoneQueueView {
    QString playing;        // its title; empty when nothing plays
    int playingAlbum = 0;
    std::vector<QueuedSong> waitingSongs;  // positions 1.. of the queue
    QStringList waitingTitles;
};

// What the service reads and asks of the jukebox. Called on the jukebox's own thread only.
class PhoneJukebox {
public:
    virtual ~PhoneJukebox() = default;
    virtual const Catalogue& catalogue() const = 0;
    virtual const SearchIndex& searchIndex() const = 0;
    virtual PhoneQueueView queueView() const = 0;
    virtual bool creditsOn() const = 0;
    // Queues song `song` of Album `album` as a tick does, free of charge. None when queued;
    // QueueFull or NoSuchSong when not.
    virtual PhoneRefusal queueSong(int album, int song) = 0;
};

// One request, as the server read it (every text already bounded by the server).
struct PhoneCall {
    PhoneRoute route = PhoneRoute::NotFound;
    HttpMethod method = HttpMethod::Get;
    QString address;      // the peer's address
    QByteArray query;     // after "?", as sent
    QByteArray body;      // a POST's form
    QByteArray cookie;    // the Cookie header
    QByteArray pageToken; // the X-Page-Token header
    QByteArray origin;    // the Origin header
    QByteArray fetchSite; // the Sec-Fetch-Site header
    QByteArray host;      // the Host header
    QByteArray contentType;
};

struct PhoneAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QString coverOf;  // for a cover: the Album's playlist path, which never leaves the program
    QStringList coverSongs;  // and its songs' paths, whose tags may carry the picture instead
};

// The service's rules on the jukebox's thread: codes, phones, reading the Catalogue and the
// queue, and asking for songs. The server hands every call here through a queued call; the
// static page and the pictures are the server's own.
class PhoneDesk {
public:
    using Clock = std::function<qint64()>;          // milliseconds
    using Today = std::function<QDate()>;
    PhoneDesk(PhoneJukebox& jukebox, PhoneSettings settings, Clock clock = {}, Today today = {},
              AccessCode::Source codeSource = {}, PhoneBook::ByteSource tokenSource = {});

    PhoneAnswer answer(const PhoneCall& call);

    const PhoneSettings& settings() const { return settings_; }
    // New limits take effect at once; a new address or port is the server's business.
    void setSettings(const PhoneSettings& settings);
    // The code to show (renewed first when the day changed), and a new one on demand: every
    // phone must then type the new one.
    QString currentCode();
    void renewCode();
    int phoneCount() const { return book_.phoneCount(); }
    // Told when wrong codes from all addresses together bar new phones, with the time (ms, of
    // the desk's clock) the bar ends.
    void setCodesBarredAlarm(std::function<void(qint64 untilMs)> alarm) {
        codesBarredAlarm_ = std::move(alarm);
    }

private:
    PhoneAnswer session(const PhoneCall& call, const PhoneSession* phone);
    PhoneAnswer enterCode(const PhoneCall& call);
    PhoneAnswer state() const;
    PhoneAnswer search(const FormFields& query) const;
    PhoneAnswer albums(const FormFields& query) const;
    PhoneAnswer album(const FormFields& query) const;
    PhoneAnswer cover(const FormFields& query) const;
    PhoneAnswer request(const PhoneCall& call, const PhoneSession& phone);

    PhoneJukebox& jukebox_;
    PhoneSettings settings_;
    Clock clock_;
    Today today_;
    AccessCode code_;
    PhoneBook book_;
    std::function<void(qint64)> codesBarredAlarm_;
};

// A JSON answer with a status; errors carry {"error": text}.
PhoneAnswer ErrorAnswer(int status, const QString& text);

}  // namespace platterix
