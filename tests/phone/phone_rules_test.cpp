// The rules of requests from phones: codes, tokens, limits, what a request may say.
#include "phone/access_code.h"
#include "phone/phone_book.h"
#include "phone/phone_call.h"
#include "phone/phone_settings.h"
#include "settings/program_config.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace platterix {
namespace {

// Hands out the numbers of a script, over and over.
AccessCode::Source Scripted(std::vector<quint32> script) {
    // The counter sits behind a shared pointer so that every copy of the returned function
    // advances the same position. The modulo restarts the script once it is used up.
    auto at = std::make_shared<std::size_t>(0);
    return [script, at] { return script[(*at)++ % script.size()]; };
}

const QDate kDay(2026, 12, 16);

TEST(AccessCode, DigitsComeFromTheSourceWithoutBias) {
    // 4294967295 lies above the last multiple of ten and is drawn again.
    AccessCode code(kDay, Scripted({4294967295U, 1, 22, 303, 4294967289U, 5, 16}));
    EXPECT_EQ(code.code(), QStringLiteral("123956"));
    EXPECT_EQ(code.code().size(), kAccessCodeDigits);
}

TEST(AccessCode, ATypedCodeMatchesOnlyWhenItIsTheCode) {
    AccessCode code(kDay, Scripted({1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(code.code(), QStringLiteral("123456"));
    const struct {
        const char16_t* typed;
        bool right;
    } cases[] = {
        {u"123456", true},         {u"  123456\t", true},  {u"123457", false},
        {u"12345", false},         {u"1234567", false},    {u"", false},
        {u"023456", false},        {u"12 3456", false},    {u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", false},
        {u"123456\u0001", false},  {u"1234560000000000000000000000000000000", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code.matches(QString::fromUtf16(c.typed)), c.right) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(AccessCode, ANewDayOrTheOperatorGivesANewCode) {
    // The script gives 123456 first; the new day draws 789012, and renew wraps round the script to
    // 123456 again, which the test only compares against the second code.
    AccessCode code(kDay, Scripted({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
    const QString first = code.code();
    // Calling it again with the day the code was issued keeps the code and reports that nothing
    // changed.
    EXPECT_FALSE(code.renewIfNewDay(kDay));
    EXPECT_EQ(code.code(), first);
    EXPECT_TRUE(code.renewIfNewDay(kDay.addDays(1)));
    EXPECT_NE(code.code(), first);
    EXPECT_FALSE(code.matches(first));
    EXPECT_EQ(code.issued(), kDay.addDays(1));
    const QString second = code.code();
    code.renew(kDay.addDays(1));
    EXPECT_NE(code.code(), second);
}

TEST(AccessCode, TheSystemSourceGivesDifferentCodes) {
    QSet<QString> codes;
    for (int i = 0; i < 20; ++i) codes.insert(AccessCode(kDay).code());
    EXPECT_GT(codes.size(), 15);  // twenty equal draws of a million would be a broken source
}

TEST(SameTextConstantTime, ComparesWholeTexts) {
    // Both the length and every character must agree; two empty texts are equal.
    EXPECT_TRUE(SameTextConstantTime(u"abc", u"abc"));
    EXPECT_TRUE(SameTextConstantTime(u"", u""));
    EXPECT_FALSE(SameTextConstantTime(u"abc", u"abd"));
    EXPECT_FALSE(SameTextConstantTime(u"abc", u"ab"));
    EXPECT_FALSE(SameTextConstantTime(u"", u"a"));
    // A text shorter than the other, whose missing characters would compare as the padding.
    EXPECT_FALSE(SameTextConstantTime(QString(QChar(0xFFFF)), u""));
}

const QString kHere = QStringLiteral("192.168.1.20");
const QString kThere = QStringLiteral("192.168.1.21");
constexpr qint64 kMinute = 60 * 1000;

QueuedSong Song(int n) {
    return {1, QStringLiteral("/music/%1.mp3").arg(n)};
}

TEST(PhoneBook, TokensAreRandomAndOnlyGivenOnesAreKnown) {
    PhoneBook book;
    const PhoneSession first = book.admit(kHere, 0);
    const PhoneSession second = book.admit(kHere, 0);
    // Both kinds of token have the expected shape, and each call gives a new cookie token and a
    // page token that differs from the cookie token.
    for (const QString& token : {first.token, first.pageToken, second.token}) {
        EXPECT_TRUE(TokenShaped(token)) << token.toStdString();
    }
    EXPECT_NE(first.token, second.token);
    EXPECT_NE(first.token, first.pageToken);
    EXPECT_NE(book.find(first.token, 0), nullptr);
    // The page's token is not a cookie's; a changed character, a cut token, nothing.
    QString changed = first.token;
    // Character 5 becomes B if it was A and A otherwise, so exactly one character is certain to
    // differ.
    changed[5] = changed[5] == u'A' ? u'B' : u'A';
    // The page token, a one-character change, a 42-character prefix and the empty text are all
    // unknown, and asking with any of them is refused as an unknown phone.
    for (const QString& token : {first.pageToken, changed, first.token.left(42), QString()}) {
        EXPECT_EQ(book.find(token, 0), nullptr);
        EXPECT_EQ(book.mayRequest(token, kHere, 0, {}), PhoneRefusal::UnknownPhone);
    }
    book.forgetPhones();
    EXPECT_EQ(book.find(first.token, 0), nullptr);
}

TEST(PhoneBook, APhoneHasSoManySongsWaitingAndAsksSoOftenIn10Minutes) {
    // As the trace below shows, the first number is the songs one phone may have waiting and the
    // second its requests per 10 minutes.
    PhoneBook book({2, 3});
    const QString phone = book.admit(kHere, 0).token;
    std::vector<QueuedSong> waiting;
    auto ask = [&](int n, qint64 at) {
        const PhoneRefusal refusal = book.mayRequest(phone, kHere, at, waiting);
        if (refusal == PhoneRefusal::None) {
            book.noteQueued(phone, kHere, at, Song(n));
            waiting.push_back(Song(n));
        }
        return refusal;
    };
    EXPECT_EQ(ask(1, 0), PhoneRefusal::None);
    EXPECT_EQ(ask(2, 0), PhoneRefusal::None);
    // Two songs are waiting, so the third request is refused before the rate is even reached.
    EXPECT_EQ(ask(3, 0), PhoneRefusal::PhoneWaiting);
    // Song 1 played: one more may wait, and that is the third request in 10 minutes.
    waiting.erase(waiting.begin());
    EXPECT_EQ(ask(3, kMinute), PhoneRefusal::None);
    waiting.clear();
    // Nothing is waiting now, but requests at 0, 0 and 1 minute already make three in the window,
    // so the rate refuses.
    EXPECT_EQ(ask(4, 2 * kMinute), PhoneRefusal::PhoneRate);
    // 10 minutes after the first request it counts no more.
    EXPECT_EQ(ask(4, 10 * kMinute - 1), PhoneRefusal::PhoneRate);
    // At exactly 10 minutes the two requests made at time 0 leave the window, leaving one;
    // refusals were never counted.
    EXPECT_EQ(ask(4, 10 * kMinute), PhoneRefusal::None);
}

TEST(PhoneBook, ASongOfTheQueueCountsForOneRequestOnly) {
    const std::vector<QueuedSong> pending{Song(1), Song(1), Song(2)};
    // Each queue entry matches at most one pending song, and the result keeps the pending order.
    // One queued Song(1) leaves one of the two pending Song(1)s still waiting; with {1, 1, 3} both
    // Song(1)s are still waiting and Song(2) is not.
    EXPECT_EQ(PhoneBook::StillWaiting(pending, {Song(1)}), std::vector<QueuedSong>{Song(1)});
    EXPECT_EQ(PhoneBook::StillWaiting(pending, {Song(2), Song(1), Song(1), Song(3)}), pending);
    EXPECT_EQ(PhoneBook::StillWaiting(pending, {Song(1), Song(1), Song(3)}).size(), 2U);
    EXPECT_TRUE(PhoneBook::StillWaiting(pending, {}).empty());
    EXPECT_TRUE(PhoneBook::StillWaiting({}, {Song(1)}).empty());
}

TEST(PhoneBook, AGuestWithManyCookiesStaysWithinTheAddressShare) {
    // One song waiting per phone, but waiting collects every song from the address, so each fresh
    // cookie gets past its own phone limit and the address share stops it.
    PhoneBook book({1, 100});
    std::vector<QueuedSong> waiting;
    int queued = 0;
    // A new cookie each time (the code typed again): the address stops it.
    for (int n = 0; n < 10; ++n) {
        const QString phone = book.admit(kHere, 0).token;
        const PhoneRefusal refusal = book.mayRequest(phone, kHere, 0, waiting);
        if (refusal != PhoneRefusal::None) {
            EXPECT_EQ(refusal, PhoneRefusal::AddressWaiting);
            continue;
        }
        book.noteQueued(phone, kHere, 0, Song(n));
        waiting.push_back(Song(n));
        ++queued;
    }
    EXPECT_EQ(queued, kAddressShare);
    // Another address is not held back.
    const QString other = book.admit(kThere, 0).token;
    EXPECT_EQ(book.mayRequest(other, kThere, 0, waiting), PhoneRefusal::None);
}

TEST(PhoneBook, TheAddressRateHoldsAcrossCookies) {
    // The per-phone rate is 2 and each loop makes a new cookie, but all requests fall within
    // milliseconds of each other at one address, so the address caps the total at its share times
    // two.
    PhoneBook book({33, 2});
    int queued = 0;
    for (int n = 0; n < 10; ++n) {
        const QString phone = book.admit(kHere, n).token;
        const PhoneRefusal refusal = book.mayRequest(phone, kHere, n, {});
        if (refusal == PhoneRefusal::None) {
            book.noteQueued(phone, kHere, n, Song(n));
            ++queued;
        } else {
            EXPECT_EQ(refusal, PhoneRefusal::AddressRate);
        }
    }
    EXPECT_EQ(queued, kAddressShare * 2);
}

TEST(PhoneBook, WrongCodesFromOneAddressAreLimited) {
    PhoneBook book;
    for (int i = 0; i < kWrongCodesPerWindow; ++i) {
        ASSERT_TRUE(book.mayTryCode(kHere, i));
        book.noteWrongCode(kHere, i);
    }
    // The first wrong code was at time 0, so at one minute this address is still barred while
    // another address is not; at 10 minutes the window has passed.
    EXPECT_FALSE(book.mayTryCode(kHere, kMinute));
    EXPECT_TRUE(book.mayTryCode(kThere, kMinute));
    EXPECT_TRUE(book.mayTryCode(kHere, 10 * kMinute));
}

// Wrong codes typed as the service lets them be typed (each address within its own limit),
// from many addresses: the whole room's count bars new phones for 10 minutes.
TEST(PhoneBook, WrongCodesFromEveryAddressTogetherBarNewPhones) {
    const struct {
        const char* what;
        int addresses;
        // Each case relies on all counted tries falling within the 10-minute window or not. The
        // 21-second gap case expects no bar because its tries spread over more than the window.
        int tries;     // wrong codes attempted, one address after the other, gapMs apart
        qint64 gapMs;
        int barringTry;  // the try that bars new phones (1-based), 0 for none
    } cases[] = {
        {"one short of the bound", 10, kWrongCodesInAll - 1, 1000, 0},
        {"the bound, quickly", 10, kWrongCodesInAll, 1000, kWrongCodesInAll},
        {"twice the bound: barred once", 100, 2 * kWrongCodesInAll, 1000, kWrongCodesInAll},
        {"the bound over more than 10 minutes", 10, kWrongCodesInAll, 21'000, 0},
        {"one address alone stays within its own 5", 1, 100, 1000, 0},
        {"six addresses, 5 each", 6, 6 * kWrongCodesPerWindow, 1000, kWrongCodesInAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhoneBook book;
        int barredAt = 0;
        qint64 t = 0;
        for (int i = 1; i <= c.tries; ++i, t += c.gapMs) {
            // All the tries of one address, then the next one's.
            const int perAddress = (c.tries + c.addresses - 1) / c.addresses;
            const QString address = QStringLiteral("10.0.0.%1").arg((i - 1) / perAddress);
            // Tries the service would refuse are skipped and not counted, as they would never
            // reach the book.
            if (book.codesBarred(t) || !book.mayTryCode(address, t)) continue;
            // noteWrongCode returns true only on the try that starts the bar, so a second true
            // means the room was barred twice.
            if (book.noteWrongCode(address, t)) {
                EXPECT_EQ(barredAt, 0) << "barred twice";
                barredAt = i;
            }
        }
        EXPECT_EQ(barredAt, c.barringTry);
        if (barredAt == 0) {
            EXPECT_FALSE(book.codesBarred(t));
            continue;
        }
        // Ten minutes from the barring try, for everyone, then over.
        const qint64 from = qint64(barredAt - 1) * c.gapMs;
        EXPECT_EQ(book.barredUntilMs(), from + kRequestWindowMs);
        EXPECT_TRUE(book.codesBarred(from + kRequestWindowMs - 1));
        EXPECT_FALSE(book.codesBarred(from + kRequestWindowMs));
        // At the moment the bar ends, one more wrong code from a new address does not start a new
        // bar.
        EXPECT_FALSE(book.noteWrongCode(QStringLiteral("10.9.9.9"), from + kRequestWindowMs));
        book.liftCodeBar();
        // liftCodeBar ends the bar at once, long before its time would run out.
        EXPECT_FALSE(book.codesBarred(from + 1));
    }
}

TEST(PhoneBook, PhonesAndAddressesStayWithinTheirBounds) {
    PhoneBook book;
    const QString oldest = book.admit(QStringLiteral("10.0.0.1"), 0).token;
    for (int i = 1; i <= kMaxPhones + 50; ++i) {
        const QString address = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250);
        book.admit(address, i);
        book.mayTryCode(address, i);
    }
    EXPECT_EQ(book.phoneCount(), kMaxPhones);
    EXPECT_LE(book.addressCount(), kMaxAddresses);
    // The oldest phone was admitted at time 0 and never seen again; every other phone is newer, so
    // it is the one dropped.
    EXPECT_EQ(book.find(oldest, kMaxPhones + 51), nullptr);  // the longest unseen went
}

TEST(FloodGate, AFloodFromOneAddressIsSlowedAndOthersAreServed) {
    FloodGate gate;
    int served = 0;
    // All these calls happen at time 0 from one address, so only the burst gets through.
    for (int i = 0; i < 3 * kFloodBurst; ++i) served += gate.admit(kHere, 0) ? 1 : 0;
    EXPECT_EQ(served, kFloodBurst);
    EXPECT_TRUE(gate.admit(kThere, 0));
    // Time refills the bucket at its rate, never past the burst.
    EXPECT_FALSE(gate.admit(kHere, 1000 / kFloodPerSecond / 2));
    EXPECT_TRUE(gate.admit(kHere, 1000 / kFloodPerSecond));
    served = 0;
    // After an hour the bucket holds no more than a full burst, however long it was idle.
    for (int i = 0; i < 3 * kFloodBurst; ++i) served += gate.admit(kHere, 3'600'000) ? 1 : 0;
    EXPECT_EQ(served, kFloodBurst);
    // A polling phone (every 2 s) is never slowed.
    for (qint64 t = 0; t < 600'000; t += 2000) ASSERT_TRUE(gate.admit(QStringLiteral("10.9.9.9"), t));
    // Flooding from more distinct addresses than the table holds must not grow it past its bound.
    for (int i = 0; i < kMaxAddresses + 10; ++i) gate.admit(QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250), 0);
    EXPECT_LE(gate.addressCount(), kMaxAddresses);
}

TEST(PhoneCall, RoutesAndMethodsComeFromTheTable) {
    EXPECT_EQ(RouteOf("/"), PhoneRoute::Page);
    EXPECT_EQ(RouteOf("/api/request"), PhoneRoute::Request);
    // Paths must match exactly: a trailing slash, upper case, dot segments, a query, or a path
    // outside the table are all NotFound.
    for (const char* path : {"", "//", "/api/request/", "/API/state", "/api/state/../code",
                             "/page.js?x", "/../etc/passwd", "/cover/1.jpg", "/api/skip"}) {
        EXPECT_EQ(RouteOf(path), PhoneRoute::NotFound) << path;
    }
    EXPECT_TRUE(RouteTakes(PhoneRoute::State, HttpMethod::Get));
    EXPECT_FALSE(RouteTakes(PhoneRoute::State, HttpMethod::Post));
    EXPECT_TRUE(RouteTakes(PhoneRoute::Request, HttpMethod::Post));
    EXPECT_FALSE(RouteTakes(PhoneRoute::Request, HttpMethod::Get));
    EXPECT_FALSE(RouteTakes(PhoneRoute::Code, HttpMethod::Other));
    EXPECT_EQ(MethodOf("GET"), HttpMethod::Get);
    // Method names are case-sensitive, and any method other than GET and POST is Other, which no
    // route takes.
    EXPECT_EQ(MethodOf("get"), HttpMethod::Other);
    EXPECT_EQ(MethodOf("PUT"), HttpMethod::Other);
}

TEST(PhoneCall, FormsAreReadWithinBounds) {
    const QByteArray longValue = "q=" + QByteArray(kMaxFieldBytes + 1, 'a');
    const QByteArray manyFields = [] {
        QByteArray b;
        // This builds one field more than the limit allows, each field with a name and value.
        for (int i = 0; i <= kMaxFormFields; ++i) b += "f" + QByteArray::number(i) + "=1&";
        return b;
    }();
    const struct {
        QByteArray text;
        bool readable;
        const char* name;
        QString value;
    } cases[] = {
        {"album=3&song=12", true, "song", QStringLiteral("12")},
        {"q=caf%C3%A9+del+mar", true, "q", QStringLiteral("café del mar")},
        {"q=%3Cscript%3E", true, "q", QStringLiteral("<script>")},
        {"q=", true, "q", QString()},
        {"&&q=a&", true, "q", QStringLiteral("a")},
        {"q=a&q=b", false, "", {}},
        {"q=%", false, "", {}},
        {"q=%4", false, "", {}},
        {"q=%zz", false, "", {}},
        {"q=%FF%FE", false, "", {}},  // not UTF-8
        {"=a", false, "", {}},
        {longValue, false, "", {}},
        {manyFields, false, "", {}},
        {QByteArray(kMaxBodyBytes + 1, 'a'), false, "", {}},
    };
    for (const auto& c : cases) {
        const std::optional<FormFields> form = ParseForm(c.text);
        ASSERT_EQ(form.has_value(), c.readable) << c.text.left(40).toStdString();
        if (c.readable) {
            EXPECT_EQ(form->value(QString::fromLatin1(c.name)), c.value) << c.text.toStdString();
        }
    }
}

TEST(PhoneCall, NumbersAreDigitsWithinBounds) {
    const struct {
        const char16_t* text;
        std::optional<int> number;
    } cases[] = {
        {u"1", 1},           {u"2000", 2000},        {u"0", std::nullopt},   {u"2001", std::nullopt},
        {u"-1", std::nullopt}, {u"+1", std::nullopt}, {u" 1", std::nullopt}, {u"1e3", std::nullopt},
        {u"", std::nullopt},   {u"0x10", std::nullopt}, {u"99999999999", std::nullopt},
        {u"\u0661", std::nullopt},  // an Arabic-Indic one
        {u"0001", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBoundedNumber(QString::fromUtf16(c.text), 1, 2000), c.number)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(PhoneCall, TheTokenIsTakenFromItsCookieOnly) {
    const QByteArray token(kTokenLength, 'A');
    // The cookie is found by its exact name, also among other cookies separated by "; ".
    EXPECT_EQ(TokenFromCookie("ptx=" + token), QString::fromLatin1(token));
    EXPECT_EQ(TokenFromCookie("a=1; ptx=" + token + "; b=2"), QString::fromLatin1(token));
    // A longer name that ends in ptx, a token one character too long, a short token ending in '+'
    // or '%', a name without a value, or no header at all give no token.
    for (const QByteArray& header : {QByteArray("xptx=" + token), QByteArray("ptx=" + token + "A"),
                                     QByteArray("ptx=" + token.left(42) + "+"), QByteArray("ptx"),
                                     QByteArray(), QByteArray("ptx=" + token.left(42) + "%")}) {
        EXPECT_TRUE(TokenFromCookie(header).isEmpty()) << header.toStdString();
    }
}

TEST(PhoneCall, HostAndOriginMustNameThisService) {
    const QString at = QStringLiteral("192.168.1.5");
    // The Host must carry the port and match the address exactly; a bare address, another port or
    // a name for the same machine is refused.
    EXPECT_TRUE(HostMatches("192.168.1.5:8033", at, 8033));
    for (const char* host : {"192.168.1.5", "192.168.1.5:80", "evil.example:8033", "", "localhost:8033"}) {
        EXPECT_FALSE(HostMatches(host, at, 8033)) << host;
    }
    EXPECT_TRUE(SameOrigin("http://192.168.1.5:8033", "same-origin", at, 8033));
    // A missing Sec-Fetch-Site passes, as long as the Origin names exactly this scheme, address
    // and port.
    EXPECT_TRUE(SameOrigin("http://192.168.1.5:8033", "", at, 8033));
    const struct {
        const char* origin;
        const char* site;
    } refused[] = {{"", ""},
                   {"null", ""},
                   {"http://evil.example", ""},
                   {"https://192.168.1.5:8033", ""},
                   {"http://192.168.1.5:8033", "cross-site"},
                   {"http://192.168.1.5:8033", "same-site"},
                   {"http://192.168.1.5:80331", ""}};
    for (const auto& c : refused) EXPECT_FALSE(SameOrigin(c.origin, c.site, at, 8033)) << c.origin << c.site;
}

TEST(PhoneSettings, TheServiceListensOnlyWhereItMay) {
    const struct {
        const char* address;
        AddressKind kind;
    } cases[] = {
        {"127.0.0.1", AddressKind::Loopback},  {"127.1.2.3", AddressKind::Loopback},
        {"10.1.2.3", AddressKind::Private},    {"172.16.0.1", AddressKind::Private},
        {"172.31.255.1", AddressKind::Private}, {"172.32.0.1", AddressKind::Public},
        {"192.168.1.5", AddressKind::Private}, {"169.254.3.4", AddressKind::Private},
        {"8.8.8.8", AddressKind::Public},      {"0.0.0.0", AddressKind::Invalid},
        {"255.255.255.255", AddressKind::Invalid}, {"224.0.0.1", AddressKind::Invalid},
        {"::1", AddressKind::Invalid},         {"example.com", AddressKind::Invalid},
        {"", AddressKind::Invalid},            {"192.168.1.5:80", AddressKind::Invalid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfAddress(QString::fromLatin1(c.address)), c.kind) << c.address;
    }
    EXPECT_FALSE(MayListenOn(QStringLiteral("8.8.8.8"), false));
    // The second argument lets a public address be used, but an invalid address is refused even
    // then.
    EXPECT_TRUE(MayListenOn(QStringLiteral("8.8.8.8"), true));
    EXPECT_FALSE(MayListenOn(QStringLiteral("0.0.0.0"), true));

    PhoneSettings wild;
    wild.address = QStringLiteral("8.8.8.8");
    wild.port = 80;
    wild.songsWaitingPerPhone = 0;
    wild.requestsPer10Minutes = 100000;
    // bounded() moves the public address to loopback, raises the port to the lowest allowed, lifts
    // zero waiting songs to one, and caps the rate.
    const PhoneSettings bounded = wild.bounded();
    EXPECT_EQ(bounded.address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(bounded.port, PhoneSettings::kMinPort);
    EXPECT_EQ(bounded.songsWaitingPerPhone, 1);
    EXPECT_EQ(bounded.requestsPer10Minutes, PhoneSettings::kMaxRequestsPerWindow);
}

TEST(PhoneSettings, AreKeptInTheProgramsConfigurationAndOffByDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("platterix.conf"));
    // A file with nothing in it leaves the service off.
    EXPECT_FALSE(ReadPhoneSettings(ProgramConfig(path)).enabled);
    PhoneSettings chosen;
    chosen.enabled = true;
    chosen.address = QStringLiteral("192.168.1.5");
    chosen.port = 9000;
    chosen.songsWaitingPerPhone = 3;
    chosen.requestsPer10Minutes = 7;
    chosen.withCredits = PhonesWithCredits::Free;
    {
        ProgramConfig config(path);
        RememberPhoneSettings(config, chosen);
    }
    EXPECT_EQ(ReadPhoneSettings(ProgramConfig(path)), chosen);
    {
        ProgramConfig config(path);
        config.setValue(QStringLiteral("phones/port"), QStringLiteral("eighty"));
        config.setValue(QStringLiteral("phones/address"), QStringLiteral("0.0.0.0"));
    }
    // An unreadable port falls back to the default port, and an address that may not be used falls
    // back to loopback.
    const PhoneSettings read = ReadPhoneSettings(ProgramConfig(path));
    EXPECT_EQ(read.port, PhoneSettings().port);
    EXPECT_EQ(read.address, QStringLiteral("127.0.0.1"));
}

}  // namespace
}  // namespace platterix
