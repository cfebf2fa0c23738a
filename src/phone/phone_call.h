#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace platterix {

// Bounds of what a phone may send. The HTTP library holds the rest (the connection's memory,
// its time, the number of connections).
inline constexpr int kMaxBodyBytes = 1024;    // a POST's body
inline constexpr int kMaxHeaders = 40;        // header lines of one request
inline constexpr int kMaxUrlBytes = 512;      // the path and its query
inline constexpr int kMaxFormFields = 8;      // fields of a query or a form
inline constexpr int kMaxFieldBytes = 256;    // one field's name or value, as sent

// What a request asks for.
enum class PhoneRoute {
    Page,     // GET /            the page
    Script,   // GET /page.js
    Style,    // GET /page.css
    Session,  // GET /api/session whether the phone is known, and its page token
    State,    // GET /api/state   the song playing and the queue
    Search,   // GET /api/search?q=...
    Albums,   // GET /api/albums?page=N
    Album,    // GET /api/album?album=N    its songs
    Cover,    // GET /cover?album=N        its small picture
    Code,     // POST /api/code   code=...
    Request,  // POST /api/request album=N&song=K
    NotFound,
};

enum class HttpMethod { Get, Post, Other };
HttpMethod MethodOf(QByteArrayView method);

// The route of a path (without its query), from a fixed table; NotFound for anything else.
PhoneRoute RouteOf(QByteArrayView path);
// Whether the route takes that method (GET for reading, POST for asking).
bool RouteTakes(PhoneRoute route, HttpMethod method);

// The fields of a query or of a form body (application/x-www-form-urlencoded), decoded as
// UTF-8; nullopt when there are too many, one is too long, a name repeats or the text is
// not a form.
using FormFields = QHash<QString, QString>;
std::optional<FormFields> ParseForm(QByteArrayView text);

// A whole number written in decimal digits only, within min..max; nullopt otherwise.
std::optional<int> ParseBoundedNumber(QStringView text, int min, int max);

// The phone's token from a Cookie header ("ptx"); empty when there is none of the right form.
QString TokenFromCookie(QByteArrayView header);
// Whether a token has the form of the tokens this jukebox gives (base64url, kTokenLength).
bool TokenShaped(QStringView token);
inline constexpr char kCookieName[] = "ptx";

// Whether a request is meant for this service: its Host header names the address and port
// the service listens on (a page of another name that resolves here is refused).
bool HostMatches(QByteArrayView host, const QString& address, int port);
// Whether a POST comes from the service's own page: an Origin header of exactly this
// address and port, and no fetch metadata that says another site sent it.
bool SameOrigin(QByteArrayView origin, QByteArrayView fetchSite, const QString& address, int port);

}  // namespace platterix
