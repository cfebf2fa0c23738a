/*
 * Parses and checks the parts of a phone's HTTP request without keeping any state. It covers the
 * method, the route from a fixed table of paths, form-encoded queries and bodies, bounded decimal
 * numbers, the token in the Cookie header, and the Host and Origin headers compared with the
 * service's own address and port. Each parser refuses by returning nullopt, false or empty text.
 */
#include "phone/phone_call.h"

#include "phone/phone_book.h"

#include <QUrl>

#include <array>
#include <cctype>
#include <utility>

namespace platterix {

namespace {

struct RouteRow {
    const char* path;
    PhoneRoute route;
    HttpMethod method;
};

// One row for each route other than NotFound, each with the one method it takes. RouteOf and
// RouteTakes both stop at the first match.
constexpr std::array<RouteRow, 11> kRoutes{{
    {"/", PhoneRoute::Page, HttpMethod::Get},
    {"/page.js", PhoneRoute::Script, HttpMethod::Get},
    {"/page.css", PhoneRoute::Style, HttpMethod::Get},
    {"/api/session", PhoneRoute::Session, HttpMethod::Get},
    {"/api/state", PhoneRoute::State, HttpMethod::Get},
    {"/api/search", PhoneRoute::Search, HttpMethod::Get},
    {"/api/albums", PhoneRoute::Albums, HttpMethod::Get},
    {"/api/album", PhoneRoute::Album, HttpMethod::Get},
    {"/cover", PhoneRoute::Cover, HttpMethod::Get},
    {"/api/code", PhoneRoute::Code, HttpMethod::Post},
    {"/api/request", PhoneRoute::Request, HttpMethod::Post},
}};

bool Base64UrlChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
           u == '-' || u == '_';
}

// A form's text decoded: "+" is a blank, then percent escapes; nullopt for a broken escape
// or text that is not UTF-8.
std::optional<QString> DecodeFormText(QByteArrayView text) {
    // Every % must be followed by two hex digits, and this is checked before decoding: "%4" at the
    // end or "%zz" is refused. Bytes that are not UTF-8 decode to replacement characters, so
    // re-encoding differs from them and the text is refused.
    QByteArray raw = text.toByteArray();
    raw.replace('+', ' ');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') continue;
        if (i + 2 >= raw.size() || !std::isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(raw);
    QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() != bytes) return std::nullopt;  // not UTF-8
    return decoded;
}

QString HostText(const QString& address, int port) {
    return address + u':' + QString::number(port);
}

}  // namespace

HttpMethod MethodOf(QByteArrayView method) {
    if (method == "GET") return HttpMethod::Get;
    if (method == "POST") return HttpMethod::Post;
    return HttpMethod::Other;
}

PhoneRoute RouteOf(QByteArrayView path) {
    for (const RouteRow& row : kRoutes) {
        if (path == row.path) return row.route;
    }
    return PhoneRoute::NotFound;
}

bool RouteTakes(PhoneRoute route, HttpMethod method) {
    for (const RouteRow& row : kRoutes) {
        if (row.route == route) return row.method == method;
    }
    return false;
}

// Empty text is an empty form. Empty pairs from "&&" or a trailing "&" are skipped, and a pair
// without "=" has an empty value. The limits count pairs and raw field sizes before decoding. The
// loop ends after the pair that reaches the end of the text.
std::optional<FormFields> ParseForm(QByteArrayView text) {
    FormFields fields;
    if (text.isEmpty()) return fields;
    if (text.size() > kMaxBodyBytes) return std::nullopt;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0) end = text.size();
        const QByteArrayView pair = text.sliced(start, end - start);
        start = end + 1;
        if (pair.isEmpty()) {
            if (end == text.size()) break;
            continue;
        }
        if (fields.size() >= kMaxFormFields) return std::nullopt;
        const qsizetype eq = pair.indexOf('=');
        const QByteArrayView name = eq < 0 ? pair : pair.first(eq);
        const QByteArrayView value = eq < 0 ? QByteArrayView() : pair.sliced(eq + 1);
        if (name.isEmpty() || name.size() > kMaxFieldBytes || value.size() > kMaxFieldBytes) {
            return std::nullopt;
        }
        std::optional<QString> key = DecodeFormText(name);
        std::optional<QString> decoded = DecodeFormText(value);
        if (!key || !decoded || fields.contains(*key)) return std::nullopt;
        fields.insert(*key, *decoded);
        if (end == text.size()) break;
    }
    return fields;
}

std::optional<int> ParseBoundedNumber(QStringView text, int min, int max) {
    // At most 9 digits keeps n below 1,000,000,000, within int. Leading zeros are accepted, so
    // "007" is 7; signs and blanks are refused.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    int n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (n < min || n > max) return std::nullopt;
    return n;
}

bool TokenShaped(QStringView token) {
    if (token.size() != kTokenLength) return false;
    for (QChar c : token) {
        if (!Base64UrlChar(c)) return false;
    }
    return true;
}

// Only the first cookie named ptx is looked at. If its value is not token-shaped the result is
// empty, even when a later one would be.
QString TokenFromCookie(QByteArrayView header) {
    if (header.size() > 4096) return {};
    qsizetype start = 0;
    while (start < header.size()) {
        qsizetype end = header.indexOf(';', start);
        if (end < 0) end = header.size();
        QByteArrayView part = header.sliced(start, end - start).trimmed();
        start = end + 1;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.first(eq).trimmed() != kCookieName) continue;
        const QString value = QString::fromLatin1(part.sliced(eq + 1).trimmed());
        return TokenShaped(value) ? value : QString();
    }
    return {};
}

bool HostMatches(QByteArrayView host, const QString& address, int port) {
    return QString::fromLatin1(host.trimmed()).compare(HostText(address, port),
                                                       Qt::CaseInsensitive) == 0;
}

bool SameOrigin(QByteArrayView origin, QByteArrayView fetchSite, const QString& address, int port) {
    if (!fetchSite.isEmpty() && fetchSite != "same-origin") return false;
    return QString::fromLatin1(origin.trimmed()).compare(
               QStringLiteral("http://") + HostText(address, port), Qt::CaseInsensitive) == 0;
}

}  // namespace platterix
