// The venue's features on the real screen: the guests' credits in the title strip, a tick the
// credits do not pay for, coin keys on the locked screen.
#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/attract_view.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/venue_screen.h"
#include "password/stored_password.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"
#include "venue/venue_context.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

using namespace platterix;
using namespace platterix::testing;

class VenueWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void aTickWithoutCreditsSaysSoAndCoinsPayForTheNext() {
        JukeboxWindow& screen = lockedWithCredits();
        VenueScreen& venue = screen.venue();
        QCOMPARE(venue.creditsShown(), QString("CREDITS 0"));
        auto* credits = Named<QLabel>(screen, "Credits");
        QVERIFY(screen.rect().contains(credits->geometry()));
        QVERIFY(!credits->geometry().intersects(Label4(screen)->geometry()));
        QVERIFY(!credits->geometry().intersects(Image2(screen)->geometry()));

        tick(screen, 0);
        QVERIFY(screen.playQueue().isEmpty());
        QCOMPARE(venue.creditsShown(), QString("INSERT COIN \u00B7 1 CREDIT A SONG"));
        QCOMPARE(List1(screen)->item(0)->checkState(), Qt::Unchecked);

        // A coin held down: its repeats count nothing, and it opens nothing on the locked screen.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &screen;
        // X11 repeats a held key as a release and a press at the same moment, marked as a
        // repeat or, when the program is busy, not.
        key(target, QEvent::KeyPress, false, 1000);
        for (int i = 0; i < 6; ++i) {
            const bool marked = i % 2 == 0;
            key(target, QEvent::KeyRelease, marked, 1500 + 30 * i);
            key(target, QEvent::KeyPress, marked, 1500 + 30 * i);
        }
        key(target, QEvent::KeyRelease, false, 2000);
        QCOMPARE(t_.app->context().venue.credits.balance(), 2);
        QCOMPARE(venue.creditsShown(), QString("CREDITS 2"));
        QVERIFY(screen.locked());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(screen.isVisible());

        tick(screen, 0);
        QCOMPARE(screen.playQueue().QueueLast(), 0);
        QCOMPARE(venue.creditsShown(), QString("CREDITS 1"));

        // The balance comes back at the next start; the song that had not played to its end
        // gives its credit back.
        t_.app.reset();
        PlatterixApp& again = t_.start();
        QCOMPARE(again.context().venue.credits.balance(), 2);
    }

    void freePlayShowsNoCreditsAndCoinKeysAreOrdinaryKeys() {
        t_.drives->writeFile("c:\\m\\a.m3u", "#EXTM3U\r\n#EXTINF:1,A - B\r\nb.mp3\r\n");
        t_.drives->writeFile("c:\\Platterix.ini",
                             "[Songs]\r\r\n" + MakeEntry("a.m3u", "c:\\m\\").toUtf8() + "\r\r\n");
        writeConfig("credits/coin1Key=" + QByteArray::number(Qt::Key_F9) + "\n");
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();
        QCOMPARE(screen.venue().creditsShown(), QString());
        key(&screen, QEvent::KeyPress, false);
        key(&screen, QEvent::KeyRelease, false);
        QCOMPARE(app.context().venue.credits.balance(), 0);
        tick(screen, 0);
        QCOMPARE(screen.playQueue().QueueLast(), 0);
    }

    // The operator's maximum and quiet hours on a simulated clock: no control passes the
    // limit of the hour, which applies as the hour comes and lets go as it ends.
    void theVolumeLimitFollowsTheQuietHours() {
        QDateTime now(QDate(2026, 6, 1), QTime(21, 59, 58));
        JukeboxWindow& screen = reloaded("volume/maximum=80\nvolume/quietHours=true\nvolume/quietStart=22:00\n"
                                         "volume/quietEnd=07:00\nvolume/quietMaximum=30\n",
                                         /*locked=*/false, [&now] { return now; });
        MediaPlayer& player = screen.mediaPlayer();
        screen.venue().look();

        player.setVolume(100);
        QCOMPARE(player.volume(), 80);
        player.setVolume(60);
        QCOMPARE(player.volume(), 60);

        const struct {
            QTime time;
            int limit;
            int volume;
        } hours[] = {{QTime(22, 0), 30, 30}, {QTime(3, 0), 30, 30}, {QTime(7, 0), 80, 60}};
        for (const auto& hour : hours) {
            now.setTime(hour.time);
            if (hour.time < QTime(12, 0)) now.setDate(QDate(2026, 6, 2));
            screen.venue().look();
            QCOMPARE(player.volumeLimit(), hour.limit);
            QTRY_COMPARE(player.volume(), hour.volume);  // down over a short fade, if any
        }
        player.setVolume(100);
        QCOMPARE(player.volume(), 80);
    }

    // Attract mode on the locked screen, on a simulated clock: it begins after the idle
    // time, a touch ends it at once and does nothing else, a coin ends it and counts.
    void attractModeBeginsWhenIdleAndATouchOrACoinEndsIt() {
        QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
        JukeboxWindow& screen = reloaded("attract/idleSeconds=60\ncredits/enabled=true\ncredits/coin1=2\n"
                                         "credits/coin1Key=" + QByteArray::number(Qt::Key_F9) + "\n",
                                         /*locked=*/true, [&now] { return now; });
        PlatterixApp& app = *t_.app;
        QVERIFY(screen.locked());
        VenueScreen& venue = screen.venue();
        auto* view = Named<QWidget>(screen, "AttractView");

        const auto idleFor = [&](int seconds) {
            now = now.addSecs(seconds);
            venue.look();
        };
        venue.look();
        idleFor(59);
        QVERIFY(!venue.attractShowing());
        idleFor(1);
        QVERIFY(venue.attractShowing());
        QVERIFY(view->geometry().intersects(Image1(screen, 0)->geometry()));  // over the wall
        // The cover moves as the clock goes on.
        QTRY_VERIFY(!Named<AttractView>(screen, "AttractView")->coverPlace().isEmpty());
        const QRect before = Named<AttractView>(screen, "AttractView")->coverPlace();
        now = now.addSecs(4);
        Named<AttractView>(screen, "AttractView")->advance();
        QVERIFY(Named<AttractView>(screen, "AttractView")->coverPlace() != before);

        // A touch on a cover ends it and opens nothing; the wall is as it was.
        QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);
        QVERIFY(!venue.attractShowing());
        QVERIFY(!List1(screen)->isVisible());
        QVERIFY(Image1(screen, 0)->isVisible());
        idleFor(59);
        QVERIFY(!venue.attractShowing());
        idleFor(1);
        QVERIFY(venue.attractShowing());

        // A coin ends it too, and counts.
        key(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, QEvent::KeyPress, false);
        key(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, QEvent::KeyRelease, false);
        QVERIFY(!venue.attractShowing());
        QCOMPARE(app.context().venue.credits.balance(), 2);
        QVERIFY(screen.locked());
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    void writeConfig(const QByteArray& lines) {
        QDir().mkpath(QFileInfo(t_.drives->configFile()).path());
        QFile file(t_.drives->configFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(lines);
    }

    // A reloaded screen with one Album, locked in the simulator mode, credits on: 2 credits a
    // coin at F9, 1 a song.
    JukeboxWindow& lockedWithCredits() {
        return reloaded("credits/enabled=true\ncredits/coin1=2\ncredits/songPrice=1\ncredits/coin1Key=" +
                            QByteArray::number(Qt::Key_F9) + "\n",
                        /*locked=*/true);
    }

    // A reloaded screen with one Album and the given configuration, on the given clock (none:
    // the real one); locked in the simulator mode behind password "1" when `locked`.
    JukeboxWindow& reloaded(const QByteArray& config, bool locked,
                            std::function<QDateTime()> clock = {}) {
        QByteArray ini = "[Songs]\r\r\n" + MakeEntry("a.m3u", "c:\\m\\").toUtf8() + "\r\r\n";
        if (locked) ini += "[Password]\r\n" + stored_password::Make("1").toUtf8() + "\r\nOn\r\n";
        t_.drives->writeFile("c:\\m\\a.m3u", "#EXTM3U\r\n#EXTINF:1,A - B\r\nb.mp3\r\n");
        t_.drives->writeFile("c:\\Platterix.ini", ini);
        writeConfig(config);
        PlatterixApp& app = t_.load();
        if (clock) app.context().venue.clock.now = std::move(clock);
        app.start();
        app.splash()->Timer1_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();
        if (locked) {
            // As the operator finds it: the screen lost the focus and got it back.
            QEvent away(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(&screen, &away);
            QEvent back(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&screen, &back);
            [&] { QVERIFY(screen.locked()); }();
        }
        screen.venue().look();
        return screen;
    }

    static void key(QWidget* target, QEvent::Type type, bool autoRepeat, quint64 timestamp = 0) {
        QKeyEvent event(type, Qt::Key_F9, Qt::NoModifier, QString(), autoRepeat);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(target, &event);
    }

    static void tick(JukeboxWindow& screen, int row) {
        QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);
        QVERIFY(List1(screen)->isVisible());
        const QRect line = List1(screen)->visualItemRect(List1(screen)->item(row));
        QTest::mouseClick(List1(screen)->viewport(), Qt::LeftButton, {}, line.center());
    }

    testing::AppUnderTest t_;
};

QTEST_MAIN(VenueWindowTest)
#include "venue_window_test.moc"
