// What the program reads from a phone's request: the path, the query, the form, the cookie,
// the Origin and Host headers, through the rules that answer it.
#include "fuzz_entries.h"

#include "catalogue/model.h"
#include "catalogue/search_index.h"
#include "phone/phone_desk.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace platterix::fuzz {

namespace {

const QString kAddress = QStringLiteral("192.168.1.5");
constexpr int kPort = 8033;

// Three Albums whose paths name a folder no answer may show.
class SmallJukebox : public PhoneJukebox {
public:
    SmallJukebox() {
        SearchIndexBuilder builder;
        for (int a = 1; a <= 3; ++a) {
            catalogue_->AlbumPaths[std::size_t(a)] = QStringLiteral("/private/owner/a%1.m3u").arg(a);
            for (int s = 1; s <= 3; ++s) {
                catalogue_->AlbumLines(a, 2 * s) = QStringLiteral("<b>song</b> %1").arg(s);
                catalogue_->AlbumLines(a, 2 * s + 1) = QStringLiteral("/private/owner/%1.mp3").arg(s);
            }
            catalogue_->AlbumLineCounts[std::size_t(a)] = 7;
            catalogue_->AlbumCount = std::int16_t(a);
            builder.addAlbum(*catalogue_, a, {});
        }
        index_ = builder.finish();
    }
    const Catalogue& catalogue() const override { return *catalogue_; }
    const SearchIndex& searchIndex() const override { return index_; }
    PhoneQueueView queueView() const override { return view_; }
    bool creditsOn() const override { return false; }
    // Only songs 1 to 3 of Albums 1 to 3 can be queued, and at most 32 can wait, so a flood of
    // queue requests ends in QueueFull.
    PhoneRefusal queueSong(int album, int song) override {
        if (album < 1 || album > 3 || song < 1 || song > 3) return PhoneRefusal::NoSuchSong;
        if (view_.waitingSongs.size() >= 32) return PhoneRefusal::QueueFull;
        view_.waitingSongs.push_back({album, catalogue_->songPath(album, song)});
        view_.waitingTitles.append(catalogue_->songTitle(album, song));
        return PhoneRefusal::None;
    }

private:
    std::unique_ptr<Catalogue> catalogue_ = std::make_unique<Catalogue>();
    SearchIndex index_;
    PhoneQueueView view_;
};

// Every answer needs a status from 200 to 599, a body free of owner paths, and a body that is
// either empty or valid JSON.
QString CheckAnswer(const PhoneAnswer& answer) {
    if (answer.status < 200 || answer.status > 599) return QStringLiteral("no HTTP status");
    if (answer.body.contains("/private/owner")) return QStringLiteral("an answer shows a path");
    if (!answer.body.isEmpty() && QJsonDocument::fromJson(answer.body).isNull()) {
        return QStringLiteral("an answer is not JSON");
    }
    return {};
}

}  // namespace

QString FuzzPhoneRequest(const std::uint8_t* data, std::size_t size) {
    // Sections split at NUL bytes: path, query, body, cookie, origin, host, page token.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    // Sections beyond the input come back empty, and each section is cut to 4096 bytes.
    const auto part = [&](int i) { return i < parts.size() ? parts[i].left(4096) : QByteArray(); };

    const std::optional<FormFields> query = ParseForm(part(1));
    const std::optional<FormFields> body = ParseForm(part(2));
    // A form that fails to parse is skipped; one that parses must keep at most kMaxFormFields
    // fields, each with a name, and any number read must lie within its bounds.
    for (const std::optional<FormFields>& form : {query, body}) {
        if (form && form->size() > kMaxFormFields) return QStringLiteral("too many fields kept");
        if (!form) continue;
        for (auto it = form->begin(); it != form->end(); ++it) {
            if (it.key().isEmpty()) return QStringLiteral("a field without a name");
            if (const std::optional<int> n = ParseBoundedNumber(it.value(), 1, kMaxAlbums);
                n && (*n < 1 || *n > kMaxAlbums)) {
                return QStringLiteral("a number outside its bounds");
            }
        }
    }
    const QString token = TokenFromCookie(part(3));
    // A cookie either gives no token or a token of the proper shape.
    if (!token.isEmpty() && !TokenShaped(token)) return QStringLiteral("a token of the wrong form");
    // Any origin accepted must be the service's own once trimmed and lower-cased.
    if (SameOrigin(part(4), {}, kAddress, kPort) &&
        part(4).trimmed().toLower() != "http://192.168.1.5:8033") {
        return QStringLiteral("another origin taken for the service's own");
    }
    HostMatches(part(5), kAddress, kPort);

    // The whole road: the code typed, then the request as read, GET and POST.
    SmallJukebox jukebox;
    PhoneSettings settings;
    settings.address = kAddress;
    settings.port = kPort;
    // A phone at another address posts the desk's current code from the service's own origin,
    // which admits it and yields the cookie and page token a known phone uses.
    PhoneDesk desk(jukebox, settings);
    PhoneCall code;
    code.route = PhoneRoute::Code;
    code.method = HttpMethod::Post;
    code.address = QStringLiteral("192.168.1.9");
    code.origin = "http://192.168.1.5:8033";
    code.body = "code=" + desk.currentCode().toLatin1();
    const PhoneAnswer admitted = desk.answer(code);
    QByteArray cookie;
    for (const auto& [name, value] : admitted.headers) {
        // The cookie is kept up to the first ';'. With no ';', indexOf returns -1 and left(-1)
        // keeps the whole value.
        if (name == "Set-Cookie") cookie = value.left(value.indexOf(';'));
    }
    const QByteArray pageToken =
        QJsonDocument::fromJson(admitted.body).object().value(QStringLiteral("pageToken")).toString().toLatin1();
    // Four calls on the input's route: GET and POST, each once as a stranger using the input's
    // cookie, origin and page token, and once as the admitted phone.
    for (HttpMethod method : {HttpMethod::Get, HttpMethod::Post}) {
        for (bool known : {false, true}) {
            PhoneCall call;
            call.route = RouteOf(part(0));
            call.method = method;
            call.address = QStringLiteral("192.168.1.9");
            call.query = part(1);
            call.body = part(2);
            call.cookie = known ? cookie : part(3);
            call.origin = known ? QByteArray("http://192.168.1.5:8033") : part(4);
            call.pageToken = known ? pageToken : part(6);
            call.contentType = "application/x-www-form-urlencoded";
            const PhoneAnswer answer = desk.answer(call);
            if (QString broken = CheckAnswer(answer); !broken.isEmpty()) return broken;
            // A stranger may get 200 only on the code route or the not-found route; any other 200
            // means the rules let it through.
            if (!known && answer.status == 200 && call.route != PhoneRoute::Code &&
                call.route != PhoneRoute::NotFound) {
                return QStringLiteral("a stranger was answered");
            }
        }
    }
    return {};
}

}  // namespace platterix::fuzz
