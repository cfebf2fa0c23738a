// The service's answers on the jukebox's side: the code, the cookie, cross-site requests,
// the limits, titles as data, and no path of the machine in any answer.
#include "phone/phone_desk.h"

#include "catalogue/model.h"
#include "catalogue/search_index.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace platterix {
namespace {

// The desk serves at kAddress and kPort, and kOrigin is the origin a page served from there sends
// with its posts; the phone calls from another address on the same network.
const QString kAddress = QStringLiteral("192.168.1.5");
constexpr int kPort = 8033;
const QByteArray kOrigin = "http://192.168.1.5:8033";
const QString kPhoneAddress = QStringLiteral("192.168.1.77");

// Titles a playlist may carry, which must reach the page as plain text.
const QStringList kHostileTitles = {
    QStringLiteral("<img src=x onerror=alert(1)>"),
    QStringLiteral("<h1><font color=red>big</font></h1>"),
    QStringLiteral("\"}]}</script><script>alert(2)</script>"),
    QStringLiteral("Caf\u00e9 \u2014 \\u0000 \u202Eevil"),
};

// A jukebox of 30 Albums whose file paths all lie under a "secret" folder, so the tests can check
// that no answer leaks a path. Album 1 holds the hostile titles and every other Album three tunes.
// Requests are queued here, not played, so tests can read and reshape the queue directly.
class FakeJukebox : public PhoneJukebox {
public:
    FakeJukebox() {
        SearchIndexBuilder builder;
        for (int a = 1; a <= 30; ++a) {
            catalogue_->AlbumPaths[std::size_t(a)] = QStringLiteral("/home/owner/secret/album%1.m3u").arg(a);
            const int songs = a == 1 ? kHostileTitles.size() : 3;
            for (int s = 1; s <= songs; ++s) {
                catalogue_->AlbumLines(a, 2 * s) =
                    a == 1 ? kHostileTitles[s - 1] : QStringLiteral("Tune %1 of %2").arg(s).arg(a);
                catalogue_->AlbumLines(a, 2 * s + 1) = QStringLiteral("/home/owner/secret/%1-%2.mp3").arg(a).arg(s);
            }
            catalogue_->AlbumLineCounts[std::size_t(a)] = std::uint8_t(2 * songs + 1);
            // The count grows with each Album, so the builder always sees the Album just filled as
            // existing.
            catalogue_->AlbumCount = std::int16_t(a);
            builder.addAlbum(*catalogue_, a, {});
        }
        index_ = builder.finish();
    }
    const Catalogue& catalogue() const override { return *catalogue_; }
    const SearchIndex& searchIndex() const override { return index_; }
    PhoneQueueView queueView() const override {
        PhoneQueueView view;
        if (!queue.empty()) view.playing = queue.front().path;  // a title stands in, see below
        // Position 0 is playing, so only positions 1 and up are listed as waiting. Each title
        // comes from the song number kept in songs at the same position.
        for (std::size_t i = 1; i < queue.size(); ++i) {
            view.waitingSongs.push_back(queue[i]);
            view.waitingTitles.append(QLatin1Char(' ') + catalogue_->songTitle(queue[i].album, songs[i]));
        }
        // Titles here carry a leading blank, and the tests expect the answers to carry the titles
        // without it.
        if (!queue.empty()) view.playing = QLatin1Char(' ') + catalogue_->songTitle(queue[0].album, songs[0]);
        return view;
    }
    bool creditsOn() const override { return credits; }
    PhoneRefusal queueSong(int album, int song) override {
        // Only upper bounds are checked here. Ask(31, 1) lands here as NoSuchSong, which the desk
        // answers with 404.
        if (album > catalogue_->AlbumCount || song > catalogue_->songCount(album)) return PhoneRefusal::NoSuchSong;
        // The size counts the playing song as well, so 33 entries in all means full.
        if (queue.size() >= 33) return PhoneRefusal::QueueFull;
        queue.push_back({album, catalogue_->songPath(album, song)});
        songs.push_back(song);
        return PhoneRefusal::None;
    }

    std::vector<QueuedSong> queue;  // position 0 plays
    // The song numbers run parallel to queue. Any test that reshapes queue must reshape songs the
    // same way, or queueView reads the wrong titles.
    std::vector<int> songs;
    bool credits = false;

private:
    std::unique_ptr<Catalogue> catalogue_ = std::make_unique<Catalogue>();
    SearchIndex index_;
};

// A body that is not JSON, or is empty, gives an empty object, so value() lookups yield empty
// strings and false instead of failing the test at this point.
QJsonObject Json(const PhoneAnswer& a) {
    return QJsonDocument::fromJson(a.body).object();
}

class PhoneDeskTest : public ::testing::Test {
protected:
    // The clocks read the fixture's now and today, so a test moves time just by assigning to them.
    // With two songs waiting and five requests per window, the limits are quickly reached.
    PhoneDeskTest() {
        settings.address = kAddress;
        settings.port = kPort;
        settings.songsWaitingPerPhone = 2;
        settings.requestsPer10Minutes = 5;
        desk = std::make_unique<PhoneDesk>(
            jukebox, settings, [this] { return now; }, [this] { return today; },
            [n = quint32(0)]() mutable { return n++; });  // codes 012345, 678901, ...
    }

    // Every call carries the fixture's current cookie, so after EnterCode each call is made as the
    // admitted phone, and clearing cookie makes it a stranger.
    PhoneCall Get(PhoneRoute route, const QByteArray& query = {}) const {
        PhoneCall c;
        c.route = route;
        c.method = HttpMethod::Get;
        c.address = kPhoneAddress;
        c.query = query;
        c.cookie = cookie;
        return c;
    }
    // Adds everything a same-origin form post from the served page carries; the forgery test then
    // breaks exactly one of these fields at a time.
    PhoneCall Post(PhoneRoute route, const QByteArray& body) const {
        PhoneCall c = Get(route);
        c.method = HttpMethod::Post;
        c.body = body;
        c.origin = kOrigin;
        c.fetchSite = "same-origin";
        c.pageToken = pageToken;
        c.contentType = "application/x-www-form-urlencoded";
        return c;
    }
    // Types the code shown, keeping the cookie and the page's token as a browser does.
    PhoneAnswer EnterCode(const QString& code) {
        const PhoneAnswer a = desk->answer(Post(PhoneRoute::Code, "code=" + code.toLatin1()));
        for (const auto& [name, value] : a.headers) {
            // Only the part before the first ';' is kept, the name=value pair a browser sends
            // back, without attributes such as HttpOnly.
            if (name == "Set-Cookie") cookie = value.left(value.indexOf(';'));
        }
        // The page token is taken only from a 200 answer, so a refused code keeps whatever token
        // was held before.
        if (a.status == 200) pageToken = Json(a).value(QStringLiteral("pageToken")).toString().toLatin1();
        return a;
    }
    PhoneAnswer Ask(int album, int song) {
        return desk->answer(Post(PhoneRoute::Request, QStringLiteral("album=%1&song=%2").arg(album).arg(song).toLatin1()));
    }

    FakeJukebox jukebox;
    PhoneSettings settings;
    qint64 now = 1'000'000;
    QDate today{2026, 12, 16};
    std::unique_ptr<PhoneDesk> desk;
    QByteArray cookie;
    QByteArray pageToken;
};

TEST_F(PhoneDeskTest, TheRightCodeGivesAStrictCookieAndNothingIsReadWithoutIt) {
    for (PhoneRoute route : {PhoneRoute::Session, PhoneRoute::State, PhoneRoute::Search,
                             PhoneRoute::Albums, PhoneRoute::Album, PhoneRoute::Cover}) {
        // The query is valid for every route, so the missing cookie is the only thing left that
        // can cause the 401.
        EXPECT_EQ(desk->answer(Get(route, "q=tune&album=2")).status, 401);
    }
    EXPECT_EQ(EnterCode(QStringLiteral("999999")).status, 403);
    // A wrong code must not hand out a cookie at all.
    EXPECT_TRUE(cookie.isEmpty());

    const PhoneAnswer right = EnterCode(desk->currentCode());
    ASSERT_EQ(right.status, 200);
    QByteArray setCookie;
    for (const auto& [name, value] : right.headers) if (name == "Set-Cookie") setCookie = value;
    EXPECT_TRUE(setCookie.contains("; HttpOnly"));
    EXPECT_TRUE(setCookie.contains("; SameSite=Strict"));
    EXPECT_TRUE(setCookie.startsWith("ptx="));
    EXPECT_EQ(desk->answer(Get(PhoneRoute::State)).status, 200);
    // The Session route returns the same page token that the code entry gave, so a reloaded page
    // can get it again.
    EXPECT_EQ(Json(desk->answer(Get(PhoneRoute::Session))).value(QStringLiteral("pageToken")).toString().toLatin1(),
              pageToken);

    // A new code (the operator's, or the next day's): every phone types it again.
    desk->renewCode();
    EXPECT_EQ(desk->answer(Get(PhoneRoute::State)).status, 401);
    EnterCode(desk->currentCode());
    EXPECT_EQ(desk->answer(Get(PhoneRoute::State)).status, 200);
    // Only the fixture's day moves here, with no call to the desk, and the cookie is turned away
    // as well.
    today = today.addDays(1);
    EXPECT_EQ(desk->answer(Get(PhoneRoute::State)).status, 401);
}

TEST_F(PhoneDeskTest, GuessingTheCodeStopsAfterAFewWrongOnes) {
    // All of these tries come from one phone address at the same instant.
    for (int i = 0; i < kWrongCodesPerWindow; ++i) EXPECT_EQ(EnterCode(QStringLiteral("000000")).status, 403);
    // Even the right code waits now.
    EXPECT_EQ(EnterCode(desk->currentCode()).status, 429);
    // Once a whole window has passed since those tries, the address may try again and the right
    // code is accepted.
    now += kRequestWindowMs;
    EXPECT_EQ(EnterCode(desk->currentCode()).status, 200);
}

TEST_F(PhoneDeskTest, WrongCodesFromManyAddressesBarNewPhonesOnly) {
    EnterCode(desk->currentCode());  // a phone already in
    const QByteArray inside = cookie;
    std::vector<qint64> alarms;
    desk->setCodesBarredAlarm([&](qint64 until) { alarms.push_back(until); });
    const auto typeFrom = [&](int address, const QString& code) {
        // Clearing the cookie and changing the address each time makes every try come from a new
        // phone at a new address, so no single address reaches its own limit. Only the count over
        // all addresses can bar.
        cookie.clear();
        PhoneCall call = Post(PhoneRoute::Code, "code=" + code.toLatin1());
        call.address = QStringLiteral("10.1.0.%1").arg(address);
        return desk->answer(call);
    };
    for (int i = 0; i < kWrongCodesInAll; ++i) {
        EXPECT_EQ(typeFrom(i, QStringLiteral("999999")).status, 403) << i;
        now += 1000;
    }
    // Each try is answered at now, then now moves on by 1000 ms, so after the loop now is one step
    // past the last try. The single alarm must carry the last, barring try's time plus the window.
    EXPECT_EQ(alarms, std::vector<qint64>{now - 1000 + kRequestWindowMs});
    // New phones, even with the right code and from a fresh address, are told to wait.
    const PhoneAnswer refused = typeFrom(200, desk->currentCode());
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(Json(refused).value(QStringLiteral("error")).toString().contains(QStringLiteral("wrong codes")));
    EXPECT_TRUE(std::any_of(refused.headers.begin(), refused.headers.end(), [](const auto& h) {
        // 600 seconds is the whole ten-minute window, and the bar began at the last try, so the
        // wait must lie within it.
        return h.first == "Retry-After" && h.second.toInt() > 0 && h.second.toInt() <= 600;
    }));
    EXPECT_EQ(typeFrom(201, QStringLiteral("999999")).status, 429);
    // Further tries during the bar are refused without raising the alarm again.
    EXPECT_EQ(alarms.size(), 1u);
    // The phone already in reads and asks as before.
    cookie = inside;
    EXPECT_EQ(desk->answer(Get(PhoneRoute::State)).status, 200);
    // The bar concerns typing codes only: a phone already admitted keeps reading and requesting.
    EXPECT_EQ(Ask(2, 1).status, 200);
    // Once the 10 minutes are over, the right code lets a phone in.
    now += kRequestWindowMs;
    // now is already 1000 ms past the barring try, so adding a window puts it past the bar's end.
    EXPECT_EQ(typeFrom(202, desk->currentCode()).status, 200);
}

TEST_F(PhoneDeskTest, ACrossSiteRequestQueuesNothing) {
    EnterCode(desk->currentCode());
    struct Forgery {
        const char* what;
        std::function<void(PhoneCall&)> change;
    };
    const Forgery forgeries[] = {
        {"another site's origin", [](PhoneCall& c) { c.origin = "http://evil.example"; }},
        {"no origin", [](PhoneCall& c) { c.origin.clear(); }},
        {"fetched cross-site", [](PhoneCall& c) { c.fetchSite = "cross-site"; }},
        {"no page token", [](PhoneCall& c) { c.pageToken.clear(); }},
        {"the cookie as page token", [this](PhoneCall& c) { c.pageToken = cookie.mid(4); }},
        {"a page token one longer", [](PhoneCall& c) { c.pageToken += "A"; }},
        {"a plain-text form", [](PhoneCall& c) { c.contentType = "text/plain"; }},
        {"no cookie", [](PhoneCall& c) { c.cookie.clear(); }},
    };
    for (const Forgery& f : forgeries) {
        PhoneCall call = Post(PhoneRoute::Request, "album=2&song=1");
        f.change(call);
        const PhoneAnswer a = desk->answer(call);
        EXPECT_GE(a.status, 400) << f.what;
    }
    // A refusal alone is not enough; the queue must also stay untouched by every forgery.
    EXPECT_TRUE(jukebox.queue.empty());
    // A POST of the code from another page is refused as well.
    PhoneCall code = Post(PhoneRoute::Code, "code=" + desk->currentCode().toLatin1());
    code.origin = "http://evil.example";
    EXPECT_EQ(desk->answer(code).status, 403);
    // Reading is by GET only, asking by POST only.
    PhoneCall wrongWay = Get(PhoneRoute::Request);
    EXPECT_EQ(desk->answer(wrongWay).status, 405);
    EXPECT_EQ(desk->answer(Post(PhoneRoute::State, {})).status, 405);
    // The unaltered request still succeeds, so each earlier refusal came from the one field
    // changed.
    EXPECT_EQ(Ask(2, 1).status, 200);
}

TEST_F(PhoneDeskTest, LimitsAFullQueueAndCreditsGiveTheirOwnWords) {
    EnterCode(desk->currentCode());
    // The first request starts playing at once and is no longer waiting, so with two waiting songs
    // allowed, three requests pass and the fourth is refused.
    EXPECT_EQ(Ask(2, 1).status, 200);  // plays at once
    EXPECT_EQ(Ask(2, 2).status, 200);
    EXPECT_EQ(Ask(2, 3).status, 200);
    const PhoneAnswer waiting = Ask(3, 1);
    EXPECT_EQ(waiting.status, 409);
    EXPECT_EQ(Json(waiting).value(QStringLiteral("error")).toString(), PhoneRefusalText(PhoneRefusal::PhoneWaiting));
    EXPECT_EQ(jukebox.queue.size(), 3U);

    // Odd requests.
    for (const QByteArray& body : {QByteArray("album=2"), QByteArray("album=x&song=1"),
                                   QByteArray("album=2&song=1&album=3"), QByteArray("album=2001&song=1")}) {
        EXPECT_EQ(desk->answer(Post(PhoneRoute::Request, body)).status, 400) << body.toStdString();
    }
    EXPECT_EQ(Ask(29, 1).status, 409);  // still waiting: the limit comes first

    // The queue empties but fills up from elsewhere: the phone is told it is full.
    jukebox.queue.assign(33, QueuedSong{5, QStringLiteral("/x")});
    jukebox.songs.assign(33, 1);
    const PhoneAnswer full = Ask(4, 1);
    EXPECT_EQ(Json(full).value(QStringLiteral("error")).toString(), PhoneRefusalText(PhoneRefusal::QueueFull));
    // Cutting the queue back to the playing song leaves room, so Album 31 is refused for not
    // existing, one past the 30 that do.
    jukebox.queue.resize(1);
    jukebox.songs.resize(1);
    EXPECT_EQ(Ask(31, 1).status, 404);

    // Credits on: none from phones unless the operator lets them ask free of charge.
    jukebox.credits = true;
    const PhoneAnswer credits = Ask(4, 2);
    EXPECT_EQ(Json(credits).value(QStringLiteral("error")).toString(), PhoneRefusalText(PhoneRefusal::CreditsOn));
    // While credits are on and phones may not ask free of charge, the state tells the page that
    // requests are closed.
    EXPECT_FALSE(Json(desk->answer(Get(PhoneRoute::State))).value(QStringLiteral("requestsOpen")).toBool());
    settings.withCredits = PhonesWithCredits::Free;
    desk->setSettings(settings);
    EXPECT_EQ(Ask(4, 2).status, 200);
    // Five requests in 10 minutes: the sixth waits.
    jukebox.queue.resize(1);
    jukebox.songs.resize(1);
    EXPECT_EQ(Ask(4, 3).status, 200);
    jukebox.queue.resize(1);
    jukebox.songs.resize(1);
    const PhoneAnswer often = Ask(5, 1);
    // now never moved in this test, so all five requests fall inside the one window and the sixth
    // is refused.
    EXPECT_EQ(often.status, 429);
    EXPECT_EQ(Json(often).value(QStringLiteral("error")).toString(), PhoneRefusalText(PhoneRefusal::PhoneRate));
    // A full window later, all five requests have left it and the same request passes.
    now += kRequestWindowMs;
    EXPECT_EQ(Ask(5, 1).status, 200);
}

TEST_F(PhoneDeskTest, TitlesAreDataAndNoAnswerCarriesAPath) {
    EnterCode(desk->currentCode());
    // Album 1's first song starts playing and its second and third wait, which is why the state
    // below shows one title playing and two in the queue.
    Ask(1, 1);
    Ask(1, 2);
    Ask(1, 3);
    std::vector<PhoneAnswer> answers{
        desk->answer(Get(PhoneRoute::State)),
        desk->answer(Get(PhoneRoute::Album, "album=1")),
        desk->answer(Get(PhoneRoute::Albums, "page=1")),
        desk->answer(Get(PhoneRoute::Search, "q=img")),
        desk->answer(Get(PhoneRoute::Search, "q=tune")),
        desk->answer(Get(PhoneRoute::Cover, "album=1")),
    };
    for (const PhoneAnswer& a : answers) {
        // Every song and Album path contains "/home/owner" and "secret", so any leak of a path
        // into a body or header shows up here.
        EXPECT_FALSE(a.body.contains("/home/owner")) << a.body.toStdString();
        EXPECT_FALSE(a.body.contains("secret")) << a.body.toStdString();
        for (const auto& [name, value] : a.headers) EXPECT_FALSE(value.contains("secret"));
    }
    // The titles come back exactly, as JSON strings.
    const QJsonArray songs = Json(answers[1]).value(QStringLiteral("songs")).toArray();
    ASSERT_EQ(songs.size(), kHostileTitles.size());
    for (int i = 0; i < songs.size(); ++i) {
        // Titles are compared after trimming, so only surrounding blanks may differ; markup,
        // quotes, escapes and direction marks must come back unchanged.
        EXPECT_EQ(songs[i].toObject().value(QStringLiteral("title")).toString(), kHostileTitles[i].trimmed());
    }
    const QJsonObject state = Json(answers[0]);
    EXPECT_EQ(state.value(QStringLiteral("playing")).toString(), kHostileTitles[0]);
    EXPECT_EQ(state.value(QStringLiteral("queue")).toArray().size(), 2);
    // Of Album 1's titles only the first contains "img", so a search for it finds exactly one hit.
    EXPECT_EQ(Json(answers[3]).value(QStringLiteral("hits")).toArray().size(), 1);
    // There are 87 tunes on Albums 2 to 30, so this search is cut at the hit limit.
    EXPECT_EQ(Json(answers[4]).value(QStringLiteral("hits")).toArray().size(), kPhoneSearchHits);
    // The Album list comes by pages; a page out of range is the first.
    EXPECT_EQ(Json(answers[2]).value(QStringLiteral("albums")).toArray().size(), kPhoneAlbumsPerPage);
    const QJsonObject last = Json(desk->answer(Get(PhoneRoute::Albums, "page=2")));
    // Page 2 holds what is left of the 30 Albums after a full first page.
    EXPECT_EQ(last.value(QStringLiteral("albums")).toArray().size(), 30 - kPhoneAlbumsPerPage);
    // A page past the end falls back to page 1 instead of returning an empty list.
    EXPECT_EQ(Json(desk->answer(Get(PhoneRoute::Albums, "page=99"))).value(QStringLiteral("page")).toInt(), 1);
    // The cover is named for the server only, never put into the answer's body.
    EXPECT_FALSE(answers[5].coverOf.isEmpty());
    EXPECT_TRUE(answers[5].body.isEmpty());
    EXPECT_EQ(desk->answer(Get(PhoneRoute::Cover, "album=0")).status, 404);
    EXPECT_EQ(desk->answer(Get(PhoneRoute::Album, "album=31")).status, 404);
}

}  // namespace
}  // namespace platterix
