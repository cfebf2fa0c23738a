/*
 * Drives the program's start-up through AppUnderTest in stages: a load that shows nothing, the
 * splash's hand-over after its timer or an early close, the proxy window acting only once a
 * readiness marker is set, a reload from the Player's Command5 button, and the exit. init resets
 * and cleanup clears the shared AppUnderTest around every test slot, so each slot starts from
 * freshly written drives and a new application. The checks read the StartupMarkers and settings in
 * the app context, named child timers, actions and buttons, window geometry in pixels and twips,
 * and the window calls recorded by t_.windows.
 */
#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/jukebox_window.h"
#include "startup/platterix_app.h"
#include "startup/splash_window.h"
#include "startup/taskbar_proxy.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace platterix;
using namespace platterix::testing;

namespace {

// 73 spaces between a playlist name and the "*folder" part of a jukebox list entry, as the
// expected entry in loadingDoesNotShowAnything shows.
const QString kPad(73, u' ');

// One settings record: the entry text from MakeEntry followed by the "\r\r\n" ending the settings
// files in these tests use.
QByteArray entryRecord(const QString& name, const QString& folder) {
    return MakeEntry(name, folder).toUtf8() + "\r\r\n";
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void loadingDoesNotShowAnything() {
        // Only Rock.m3u exists on the drive; Gone.m3u is listed in the settings but absent, so the
        // load has to drop it.
        t_.drives->writeFile("c:\\m\\Rock.m3u", "a.mp3\n");
        t_.drives->writeFile("c:\\Platterix.ini", "[Songs]\r\r\n" +
                                                      entryRecord("Rock.m3u", "c:\\m\\") +
                                                      entryRecord("Gone.m3u", "c:\\m\\") +
                                                      "[Password]\r\rOn\r\r\n[Mode]\rOff\r\r\n");
        t_.load();
        const StartupMarkers& markers = t_.app->context().markers;
        QCOMPARE(markers.PlayerPlacementPending, 44);
        QCOMPARE(markers.SplashClosed, QString());
        QCOMPARE(markers.ProxyReadiness, 0);
        // The settings were read and the missing playlist dropped during the Player's load.
        QCOMPARE(t_.app->context().settings.jukeboxList.entries(),
                 QStringList({"Rock.m3u" + kPad + "*c:\\m\\"}));
        QVERIFY(Named<QAction>(t_.app->player(), "pl")->isChecked());
        QVERIFY(!Named<QAction>(t_.app->player(), "juk")->isChecked());
        QVERIFY(Named<QAction>(t_.app->player(), "pa")->isChecked());
        QVERIFY(Named<QPushButton>(t_.app->player(), "Command5")->isEnabled());
        QVERIFY(!t_.app->player().isVisible());
        QVERIFY(!t_.app->proxy().isVisible());
        QVERIFY(t_.app->loadedScreen() == nullptr);
        // Loading arms the splash timer at 2000 ms without starting the hand-over.
        QVERIFY(t_.app->splash()->Timer1.isActive());
        QCOMPARE(t_.app->splash()->Timer1.interval(), 2000);
    }

    void theSplashHandsOverToTheMainWindows() {
        t_.load();
        t_.app->start();
        QVERIFY(t_.app->splash()->isVisible());
        // The timer's slot is called directly rather than waiting 2 s; sending the posted
        // DeferredDelete events carries out the splash's pending deletion, so splash() reads null
        // afterwards.
        t_.app->splash()->Timer1_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const StartupMarkers& markers = t_.app->context().markers;
        QCOMPARE(markers.SplashClosed, QString(kSplashClosed));
        QVERIFY(t_.app->splash() == nullptr);

        JukeboxWindow* screen = t_.app->loadedScreen();
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->screenState().ScreenReady, QString(kScreenReleased));
        QCOMPARE(screen->twipsRect().left, 100000.0);  // parked until the first reload
        QVERIFY(!screen->isVisible());
        for (const char* timer : {"Timer1", "Timer2", "Timer4", "Timer5"}) {
            QVERIFY2(!Named<QTimer>(*screen, timer)->isActive(), timer);
        }

        // The Player window placed at w/8, h/8 of the 800 x 600 work area.
        PlayerWindow& player = t_.app->player();
        QVERIFY(player.isVisible());
        // The 800 x 600 work area is 12000 x 9000 twips, 15 twips to a pixel: left 1500 twips is
        // 100 px and top 1125 twips is 75 px, as the pixel position below checks.
        QCOMPARE(player.twipsRect().left, 12000.0 / 8);
        QCOMPARE(player.twipsRect().top, 9000.0 / 8);
        QCOMPARE(player.pos(), QPoint(100, 75));
        QCOMPARE(player.size(), QSize(614, 461));
        QVERIFY(!t_.app->proxy().isVisible());
    }

    void closingTheSplashEarlyStillShowsThePlayer() {
        t_.load();
        t_.app->start();
        // Closing the splash before its timer fires must lead to the same hand-over as the timer.
        t_.app->splash()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(t_.app->context().markers.SplashClosed, QString(kSplashClosed));
        QVERIFY(t_.app->player().isVisible());
        QVERIFY(t_.app->loadedScreen() != nullptr);
        QCOMPARE(t_.app->loadedScreen()->screenState().ScreenReady, QString(kScreenReleased));
    }

    void theProxyActsOnlyWhenReady() {
        t_.start();
        JukeboxWindow& screen = *t_.app->loadedScreen();

        t_.app->proxy().Form_Activate();  // readiness 0: nothing happens
        QVERIFY(!Named<QTimer>(screen, "Timer1")->isActive());
        QVERIFY(!screen.isVisible());
        QVERIFY(t_.windows->calls.isEmpty());

        // The marker is set by hand here; reloadLoadsTheJukeboxListAndBringsTheScreenForward shows
        // a reload setting it.
        t_.app->context().markers.ProxyReadiness = StartupMarkers::kProxyReady;
        t_.app->proxy().Form_Activate();
        for (const char* timer : {"Timer1", "Timer2", "Timer4"}) {
            QVERIFY2(Named<QTimer>(screen, timer)->isActive(), timer);
        }
        QVERIFY(!Named<QTimer>(screen, "Timer5")->isActive());  // no stream has started
        QVERIFY(screen.isVisible());
        QCOMPARE(screen.twipsRect().left, 0.0);
        QCOMPARE(screen.geometry(), QRect(0, 0, 800, 600));
        // In the simulator mode it is locked as soon as it is back, and the display kept awake.
        QCOMPARE(t_.windows->calls,
                 QStringList({"topmost 800x600", "suppress 800x600", "display awake"}));

        // The user's click on the task-bar button restores the minimised proxy window.
        screen.hide();
        Named<QTimer>(screen, "Timer1")->stop();
        t_.app->proxy().showInTaskbar();
        // An activation event alone, without the window being restored, must leave the screen
        // hidden.
        QEvent passing(QEvent::WindowActivate);  // the focus only passing through: nothing
        QCoreApplication::sendEvent(&t_.app->proxy(), &passing);
        QVERIFY(!screen.isVisible());
        // Restoring the proxy shows the screen and restarts Timer1, then the proxy minimises
        // itself again, which QTRY_VERIFY waits for.
        t_.app->proxy().showNormal();
        QVERIFY(screen.isVisible());
        QVERIFY(Named<QTimer>(screen, "Timer1")->isActive());
        QTRY_VERIFY(t_.app->proxy().isMinimized());  // back to the task bar
    }

    void reloadLoadsTheJukeboxListAndBringsTheScreenForward() {
        // One extended M3U song whose EXTINF title is "Band - Song".
        t_.drives->writeFile("c:\\m\\Rock.m3u", "#EXTM3U\r\n#EXTINF:1,Band - Song\r\nsong.mp3\r\n");
        t_.drives->writeFile("c:\\Platterix.ini",
                             "[Songs]\r\r\n" + entryRecord("Rock.m3u", "c:\\m\\"));
        t_.start();
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);

        const Catalogue& catalogue = t_.app->context().catalogue;
        QCOMPARE(int(catalogue.AlbumCount), 1);
        // The song title keeps the text after the hyphen, leading space included: "Band - Song"
        // gives " Song".
        QCOMPARE(catalogue.songTitle(1, 1), QString(" Song"));
        QCOMPARE(t_.app->context().markers.ProxyReadiness, StartupMarkers::kProxyReady);
        QVERIFY(t_.app->proxy().isVisible());
        QVERIFY(t_.app->loadedScreen()->isVisible());
        QVERIFY(Named<QPushButton>(t_.app->player(), "Command5")->isEnabled());
        // The settings file is rewritten with the list, in its full form.
        QCOMPARE(t_.drives->readFile("c:\\Platterix.ini"),
                 "[Songs]\r\r\n" + entryRecord("Rock.m3u", "c:\\m\\") +
                     "[Password]\r\r\r\r\n[Mode]\r\r\r\n");
    }

    void exitEndsTheProgramWithCodeZero() {
        t_.start();
        // A zero-delay single shot runs the exit action once exec() has started its event loop, so
        // exec() returns the program's exit code.
        QTimer::singleShot(0, [this] { Named<QAction>(t_.app->player(), "sal")->trigger(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!t_.app->player().isVisible());
        QVERIFY(!t_.app->loadedScreen()->isVisible());
        QVERIFY(!t_.app->proxy().isVisible());
    }

private:
    testing::AppUnderTest t_;
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
