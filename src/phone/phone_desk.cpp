/*
 * Answers a phone's parsed HTTP call with a status, a JSON body and headers, or with the paths a
 * cover picture is to come from. The desk owns the day's access code and the PhoneBook; asking for
 * the code on a new day, or renewing it, forgets every phone, so each must type the code again.
 * answer runs the checks common to all routes and lets the code route through without a cookie. It
 * hands every other call, with the phone found from its cookie, to one method per route. The
 * clock, the day and both random sources may be supplied; empty ones fall back to the system's.
 */
#include "phone/phone_desk.h"

#include "catalogue/album_art.h"
#include "catalogue/model.h"
#include "catalogue/search_hit_text.h"
#include "catalogue/search_index.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace platterix {

namespace {

qint64 SystemClock() {
    return QDateTime::currentMSecsSinceEpoch();
}

QDate SystemToday() {
    return QDate::currentDate();
}

// Compact JSON, with status 200 unless another is given.
PhoneAnswer JsonAnswer(const QJsonObject& object, int status = 200) {
    PhoneAnswer a;
    a.status = status;
    a.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return a;
}

// Shown from the first letter, as the screen's lists show titles.
QString Shown(const QString& title) {
    return title.trimmed();
}

// The status of a refusal: 429 for what time cures, 409 for what the queue or the rules do.
int StatusOf(PhoneRefusal refusal) {
    // The default covers PhoneWaiting, AddressWaiting, CreditsOn and QueueFull.
    switch (refusal) {
    case PhoneRefusal::PhoneRate:
    case PhoneRefusal::AddressRate: return 429;
    case PhoneRefusal::UnknownPhone: return 401;
    case PhoneRefusal::NoSuchSong: return 404;
    case PhoneRefusal::RequestsOff: return 503;
    default: return 409;
    }
}

// A missing field and a malformed one both give nullopt.
std::optional<int> NumberField(const FormFields& fields, const QString& name, int min, int max) {
    const auto it = fields.find(name);
    if (it == fields.end()) return std::nullopt;
    return ParseBoundedNumber(*it, min, max);
}

}  // namespace

PhoneAnswer ErrorAnswer(int status, const QString& text) {
    return JsonAnswer(QJsonObject{{QStringLiteral("error"), text}}, status);
}

// Settings are bounded before use. The initialisers of code_ and book_ read today_ and settings_,
// so those members must be declared before them.
PhoneDesk::PhoneDesk(PhoneJukebox& jukebox, PhoneSettings settings, Clock clock, Today today,
                     AccessCode::Source codeSource, PhoneBook::ByteSource tokenSource)
    : jukebox_(jukebox), settings_(settings.bounded()), clock_(clock ? clock : Clock(SystemClock)),
      today_(today ? today : Today(SystemToday)), code_(today_(), std::move(codeSource)),
      book_(PhoneLimits{settings_.songsWaitingPerPhone, settings_.requestsPer10Minutes},
            std::move(tokenSource)) {}

// Changes only the limits checked from now on; admitted phones and their counts stay.
void PhoneDesk::setSettings(const PhoneSettings& settings) {
    settings_ = settings.bounded();
    book_.setLimits({settings_.songsWaitingPerPhone, settings_.requestsPer10Minutes});
}

QString PhoneDesk::currentCode() {
    // The first call on a new day draws a new code and forgets all phones.
    if (code_.renewIfNewDay(today_())) book_.forgetPhones();
    return code_.code();
}

void PhoneDesk::renewCode() {
    code_.renew(today_());
    book_.forgetPhones();
    book_.liftCodeBar();
}

// An unknown path is answered 404 before its method is looked at, and only POSTs are held to the
// same-origin rule. The code route is handled before any cookie, since a phone has none yet.
PhoneAnswer PhoneDesk::answer(const PhoneCall& call) {
    currentCode();  // yesterday's phones type today's code
    if (call.route == PhoneRoute::NotFound) return ErrorAnswer(404, QStringLiteral("Not here."));
    if (!RouteTakes(call.route, call.method)) {
        PhoneAnswer a = ErrorAnswer(405, QStringLiteral("Not this way."));
        a.headers.emplaceBack("Allow", call.method == HttpMethod::Post ? "GET" : "POST");
        return a;
    }
    if (call.method == HttpMethod::Post &&
        !SameOrigin(call.origin, call.fetchSite, settings_.address, settings_.port)) {
        return ErrorAnswer(403, QStringLiteral("Asked from another page."));
    }
    if (call.route == PhoneRoute::Code) return enterCode(call);

    const qint64 now = clock_();
    // A cookie without a well-formed token gives empty text, which find refuses by its length.
    const PhoneSession* phone = book_.find(TokenFromCookie(call.cookie), now);
    if (!phone) {
        PhoneAnswer a = ErrorAnswer(401, PhoneRefusalText(PhoneRefusal::UnknownPhone));
        return a;
    }
    // The query is parsed for every route, even those that ignore it, so a malformed one is
    // refused everywhere.
    const std::optional<FormFields> query = ParseForm(call.query);
    if (!query) return ErrorAnswer(400, QStringLiteral("Unreadable question."));
    switch (call.route) {
    case PhoneRoute::Session: return session(call, phone);
    case PhoneRoute::State: return state();
    case PhoneRoute::Search: return search(*query);
    case PhoneRoute::Albums: return albums(*query);
    case PhoneRoute::Album: return album(*query);
    case PhoneRoute::Cover: return cover(*query);
    case PhoneRoute::Request: return request(call, *phone);
    default: return ErrorAnswer(404, QStringLiteral("Not here."));
    }
}

PhoneAnswer PhoneDesk::session(const PhoneCall&, const PhoneSession* phone) {
    return JsonAnswer({{QStringLiteral("pageToken"), phone->pageToken}});
}

// Three gates run in order: the jukebox-wide bar, the address's own five wrong codes, then the
// typed code itself.
PhoneAnswer PhoneDesk::enterCode(const PhoneCall& call) {
    const qint64 now = clock_();
    if (book_.codesBarred(now)) {
        // Said in plain words: the page shows it as it stands.
        PhoneAnswer a = ErrorAnswer(429, QStringLiteral("Too many wrong codes were typed on this "
                                                        "jukebox: new phones wait a few minutes."));
        // Rounded up to whole seconds: 1500 ms left gives (1500 + 999) / 1000 = 2.
        a.headers.emplaceBack("Retry-After",
                              QByteArray::number((book_.barredUntilMs() - now + 999) / 1000));
        return a;
    }
    if (!book_.mayTryCode(call.address, now)) {
        PhoneAnswer a = ErrorAnswer(429, QStringLiteral("Too many wrong codes: try again later."));
        // This is the full window in seconds, not the time left before the oldest wrong code
        // expires.
        a.headers.emplaceBack("Retry-After", "600");
        return a;
    }
    const std::optional<FormFields> form = ParseForm(call.body);
    // A body that is not a form, or one that lacks the code field, gives empty text. That never
    // matches and counts as a wrong code.
    const QString typed = form ? form->value(QStringLiteral("code")) : QString();
    if (!form || !code_.matches(typed)) {
        if (book_.noteWrongCode(call.address, now) && codesBarredAlarm_) {
            codesBarredAlarm_(book_.barredUntilMs());
        }
        return ErrorAnswer(403, QStringLiteral("That is not the jukebox's code."));
    }
    // A right code always opens a new session, even for a phone that already had one. The old
    // session stays until it is evicted or forgotten.
    const PhoneSession& phone = book_.admit(call.address, now);
    PhoneAnswer a = JsonAnswer({{QStringLiteral("pageToken"), phone.pageToken}});
    // Sent back only to this service's own pages; unreadable by the page's script; for a day.
    a.headers.emplaceBack("Set-Cookie", QByteArray(kCookieName) + '=' + phone.token.toLatin1() +
                                        "; Path=/; HttpOnly; SameSite=Strict; Max-Age=86400");
    return a;
}

PhoneAnswer PhoneDesk::state() const {
    const PhoneQueueView view = jukebox_.queueView();
    QJsonArray waiting;
    // Titles are taken by index; value gives empty text where waitingTitles is shorter than
    // waitingSongs.
    for (std::size_t i = 0; i < view.waitingSongs.size(); ++i) {
        waiting.append(QJsonObject{
            {QStringLiteral("title"), Shown(view.waitingTitles.value(qsizetype(i)))},
            {QStringLiteral("album"), view.waitingSongs[i].album}});
    }
    // requestsOpen is true when no credits are taken, or when phones may ask for free while they
    // are.
    return JsonAnswer({{QStringLiteral("playing"), Shown(view.playing)},
                       {QStringLiteral("playingAlbum"), view.playingAlbum},
                       {QStringLiteral("queue"), waiting},
                       {QStringLiteral("creditsOn"), jukebox_.creditsOn()},
                       {QStringLiteral("requestsOpen"),
                        !jukebox_.creditsOn() || settings_.withCredits == PhonesWithCredits::Free}});
}

PhoneAnswer PhoneDesk::search(const FormFields& query) const {
    // The query is cut to kMaxSearchQueryLength characters before the search.
    const QString q = query.value(QStringLiteral("q")).left(kMaxSearchQueryLength);
    QJsonArray hits;
    for (const SearchHit& hit : jukebox_.searchIndex().find(q, kPhoneSearchHits)) {
        const SearchHitText text = TextOfHit(jukebox_.catalogue(), hit);
        hits.append(QJsonObject{{QStringLiteral("album"), hit.album},
                                {QStringLiteral("song"), hit.song},
                                {QStringLiteral("title"), text.title},
                                {QStringLiteral("detail"), text.detail}});
    }
    return JsonAnswer({{QStringLiteral("hits"), hits}});
}

PhoneAnswer PhoneDesk::albums(const FormFields& query) const {
    const Catalogue& catalogue = jukebox_.catalogue();
    const int count = catalogue.AlbumCount;
    // There is at least one page even with no albums. With P albums per page, 2P + 1 albums make 3
    // pages, and page 3 lists album 2P + 1 alone. A page outside 1..pages falls back to 1.
    const int pages = std::max(1, (count + kPhoneAlbumsPerPage - 1) / kPhoneAlbumsPerPage);
    const int page = NumberField(query, QStringLiteral("page"), 1, pages).value_or(1);
    QJsonArray list;
    const int first = (page - 1) * kPhoneAlbumsPerPage + 1;
    for (int a = first; a <= std::min(count, first + kPhoneAlbumsPerPage - 1); ++a) {
        list.append(QJsonObject{{QStringLiteral("album"), a},
                                {QStringLiteral("title"), AlbumTitleOf(catalogue.AlbumPaths[a])},
                                {QStringLiteral("songs"), catalogue.songCount(a)}});
    }
    return JsonAnswer({{QStringLiteral("page"), page},
                       {QStringLiteral("pages"), pages},
                       {QStringLiteral("albums"), list}});
}

PhoneAnswer PhoneDesk::album(const FormFields& query) const {
    const Catalogue& catalogue = jukebox_.catalogue();
    const std::optional<int> a = NumberField(query, QStringLiteral("album"), 1, catalogue.AlbumCount);
    if (!a) return ErrorAnswer(404, PhoneRefusalText(PhoneRefusal::NoSuchSong));
    QJsonArray songs;
    for (int s = 1; s <= catalogue.songCount(*a); ++s) {
        // Songs keep their catalogue numbers, so a skipped one leaves a gap in the list.
        if (catalogue.songPath(*a, s).isEmpty()) continue;  // nothing to play
        songs.append(QJsonObject{{QStringLiteral("song"), s},
                                 {QStringLiteral("title"), Shown(catalogue.songTitle(*a, s))}});
    }
    return JsonAnswer({{QStringLiteral("album"), *a},
                       {QStringLiteral("title"), AlbumTitleOf(catalogue.AlbumPaths[*a])},
                       {QStringLiteral("songs"), songs}});
}

PhoneAnswer PhoneDesk::cover(const FormFields& query) const {
    const Catalogue& catalogue = jukebox_.catalogue();
    const std::optional<int> a = NumberField(query, QStringLiteral("album"), 1, catalogue.AlbumCount);
    if (!a) return ErrorAnswer(404, QStringLiteral("No picture."));
    // The body stays empty. The answer carries the album's path and every song's path, empty ones
    // included, in coverOf and coverSongs.
    PhoneAnswer answer;
    answer.coverOf = catalogue.AlbumPaths[*a];
    for (int s = 1; s <= catalogue.songCount(*a); ++s) answer.coverSongs.append(catalogue.songPath(*a, s));
    return answer;
}

// Checks run in this order: page token, content type, form, numbers, then credits, the PhoneBook
// and the queue. Only a song the queue accepted is noted against the phone and its address.
PhoneAnswer PhoneDesk::request(const PhoneCall& call, const PhoneSession& phone) {
    // The page's token, sent by the page's script only: another site's form cannot send it.
    if (!SameTextConstantTime(QString::fromLatin1(call.pageToken.left(kTokenLength + 1)),
                              phone.pageToken)) {
        return ErrorAnswer(403, QStringLiteral("Asked from another page."));
    }
    if (!call.contentType.startsWith("application/x-www-form-urlencoded")) {
        return ErrorAnswer(415, QStringLiteral("Unreadable question."));
    }
    const std::optional<FormFields> form = ParseForm(call.body);
    if (!form) return ErrorAnswer(400, QStringLiteral("Unreadable question."));
    // Here the numbers are bounded only by kMaxAlbums and kMaxLineCount; the song's presence in
    // the catalogue is not checked at this point.
    const std::optional<int> a = NumberField(*form, QStringLiteral("album"), 1, kMaxAlbums);
    const std::optional<int> s = NumberField(*form, QStringLiteral("song"), 1, kMaxLineCount);
    if (!a || !s) return ErrorAnswer(400, QStringLiteral("Unreadable question."));

    PhoneRefusal refusal = PhoneRefusal::None;
    // With credits on and phones not allowed meanwhile, the book is never consulted.
    if (jukebox_.creditsOn() && settings_.withCredits == PhonesWithCredits::None) {
        refusal = PhoneRefusal::CreditsOn;
    }
    const qint64 now = clock_();
    const QString token = phone.token;  // the session may move while the book changes
    if (refusal == PhoneRefusal::None) {
        refusal = book_.mayRequest(token, call.address, now, jukebox_.queueView().waitingSongs);
    }
    if (refusal == PhoneRefusal::None) refusal = jukebox_.queueSong(*a, *s);
    if (refusal != PhoneRefusal::None) return ErrorAnswer(StatusOf(refusal), PhoneRefusalText(refusal));

    const Catalogue& catalogue = jukebox_.catalogue();
    // The song's path is kept with its album so that StillWaiting can find it in the queue later.
    book_.noteQueued(token, call.address, now, QueuedSong{*a, catalogue.songPath(*a, *s)});
    return JsonAnswer({{QStringLiteral("queued"), Shown(catalogue.songTitle(*a, *s))}});
}

}  // namespace platterix
