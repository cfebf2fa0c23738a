#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "password/stored_password.h"
#include "startup/taskbar_proxy.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/modal.h"
#include "support/named_child.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QScreen>
#include <QRegularExpression>
#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QPushButton>
#include <QtTest>

using namespace platterix;
using namespace platterix::testing;
using testing::AnswerNextModal;

namespace {

// Answers the password prompt: types `entry`, then OK or the close box.
void answerPrompt(const QString& entry, bool closeBox, bool* answered = nullptr) {
    AnswerNextModal(
        [entry, closeBox](QWidget* prompt) {
            QCOMPARE(prompt->objectName(), QString("pedida"));
            auto* field = prompt->findChild<QLineEdit*>("Text1(0)");
            QVERIFY(field);
            QTest::keyClicks(field, entry);
            if (closeBox) {
                prompt->close();
            } else {
                QTest::mouseClick(prompt->findChild<QPushButton*>("Command3"), Qt::LeftButton);
            }
        },
        answered);
}

// Asks every widget of `window` (the window too) for its context menu, by the right button and
// by the keyboard, and names those whose menu opened. A menu takes the keyboard and pointer
// grab over and lets go of it as it closes, so a locked window must open none.
QStringList MenusOpened(QWidget& window) {
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    QStringList opened;
    for (QWidget* widget : widgets) {
        if (widget->isWindow() && widget != &window) continue;  // a window of its own
        for (auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
            // A menu may run an event loop of its own: it is closed from inside that.
            bool looked = false;
            QTimer::singleShot(0, widget, [&] {
                looked = true;
                if (QWidget* menu = QApplication::activePopupWidget()) {
                    opened.append(widget->objectName() + " (" + widget->metaObject()->className() +
                                  ")");
                    menu->close();
                }
            });
            const QPoint at = widget->rect().center();
            QContextMenuEvent ask(reason, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &ask);
            if (!QTest::qWaitFor([&looked] { return looked; }, 5000)) {
                opened.append(widget->objectName() + " (no answer)");
            }
        }
    }
    return opened;
}

}  // namespace

class KioskWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void minimizeWithoutAPasswordHidesAtOnce() {
        JukeboxWindow& screen = locked("", /*enabled=*/false);
        QVERIFY(t_.windows->calls.contains("suppress 800x600"));
        bool asked = false;
        answerPrompt("", false, &asked);
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.twipsRect().left, 1000000.0);
        QVERIFY(!screen.screenState().ScrollGuardArmed);
        QCOMPARE(t_.windows->calls.count("allow"), 1);
        QCOMPARE(t_.windows->calls.filter("display").last(), QString("display may sleep"));
        QTRY_COMPARE(QApplication::activeWindow(), &t_.app->player());

        // The task-bar proxy brings it back at the top-left corner, locked at once, with the
        // display kept awake again.
        t_.app->proxy().Form_Activate();
        QCOMPARE(t_.windows->calls.last(), QString("display awake"));
        QVERIFY(screen.isVisible());
        QCOMPARE(screen.twipsRect().left, 0.0);
        QVERIFY(screen.lock().LockEngaged() && screen.lock().SwitchingBlocked());
    }

    void lockedAtOnceWhicheverWayItComesForward() {
        prepare(stored_password::Make("1"));
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);  // RELOAD
        JukeboxWindow& screen = app.screen();
        QVERIFY(screen.locked());  // no deactivation and activation needed
        QCOMPARE(t_.windows->calls.count("suppress 800x600"), 1);

        answerPrompt("1", false);
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
        QVERIFY(!screen.locked());
        app.proxy().Form_Activate();  // the task-bar window
        QVERIFY(screen.locked());

        // A mode switch lays the active screen out again and decides afresh.
        QTRY_COMPARE(QApplication::activeWindow(), &screen);
        Named<QAction>(app.player(), "pl")->trigger();
        QVERIFY(!screen.locked());
        Named<QAction>(app.player(), "juk")->trigger();
        QVERIFY(screen.locked());
        balancedAfterExit();
    }

    void aWrongPasswordLocksAgainAtOnce() {
        JukeboxWindow& screen = locked(stored_password::Make("2468"));
        answerPrompt("1357", false);
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(screen.isVisible());
        QVERIFY(screen.locked());
        QCOMPARE(t_.windows->calls.filter(QRegularExpression("^(suppress|allow)")).last(),
                 QString("suppress 800x600"));
    }

    void theLockedScreenTakesTheFrontBack() {
        JukeboxWindow& screen = locked(stored_password::Make("1"));
        QTRY_COMPARE(QApplication::activeWindow(), &screen);
        const struct {
            const char* what;
            std::function<void()> attempt;
        } attempts[] = {
            {"another window activated", [this] { t_.app->player().activateWindow(); }},
            {"minimised", [&screen] { screen.showMinimized(); }},
            {"closed by the window manager", [&screen] { closeFromOutside(screen); }},
            {"the Player window closed by the window manager",
             [this] { closeFromOutside(t_.app->player()); }},
        };
        for (const auto& [what, attempt] : attempts) {
            qInfo("attempt: %s", what);
            t_.windows->calls.clear();
            attempt();
            QTRY_VERIFY(screen.isVisible() && !screen.isMinimized());
            QTRY_VERIFY2(QApplication::activeWindow() == &screen,
                         qPrintable(t_.windows->calls.join(", ")));
            QVERIFY(screen.locked());
            QVERIFY(t_.app->player().isVisible());
        }
    }

    void aGrabThatCannotBeHadIsToldAndRetried() {
        t_.windows->grabs = GrabResult::Refused;
        JukeboxWindow& screen = locked(stored_password::Make("1"));
        OperatorNotices& notices = t_.app->context().notices;
        QVERIFY(!notices.isRaised(NoticeTopic::KioskLock));  // not at once: it may yet hold
        QTRY_VERIFY_WITH_TIMEOUT(notices.isRaised(NoticeTopic::KioskLock), 5000);
        QVERIFY(notices.text(NoticeTopic::KioskLock).contains("another program"));
        const qsizetype tries = t_.windows->calls.count("suppress 800x600");
        QVERIFY(tries > 1);
        t_.windows->grabs = GrabResult::Held;
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isRaised(NoticeTopic::KioskLock), 5000);
        QVERIFY(screen.locked());
    }

    void noGrabAtAllIsToldAtOnceAndClearedWhenPutAway() {
        t_.windows->grabs = GrabResult::Unsupported;
        JukeboxWindow& screen = locked("", /*enabled=*/false);
        OperatorNotices& notices = t_.app->context().notices;
        QVERIFY(notices.text(NoticeTopic::KioskLock).contains("X11"));
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
        QVERIFY(!notices.isRaised(NoticeTopic::KioskLock));
    }

    void aWrongPasswordKeepsTheScreenAndTheRightOnePutsItAway() {
        JukeboxWindow& screen = locked(stored_password::Make("2468"));
        bool asked = false;
        answerPrompt("1357", false, &asked);
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(screen.isVisible());
        QCOMPARE(screen.twipsRect().left, 0.0);
        QVERIFY(screen.lock().LockEngaged() && screen.lock().SwitchingBlocked());

        answerPrompt("2468", true);  // the close box with the right entry
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
        balanced();
    }

    void anEmptyPasswordTakesAnEmptyEntry() {
        JukeboxWindow& screen = locked("", /*enabled=*/true);
        bool asked = false;
        answerPrompt("", false, &asked);
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(!screen.isVisible());
        balanced();
    }

    void theMiniPlayerModeNeverLocksNorAsks() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = locked(stored_password::Make("1"));
        QVERIFY(!screen.lock().LockEngaged());
        QCOMPARE(t_.windows->calls.count("suppress 800x600"), 0);
        bool asked = false;
        answerPrompt("", false, &asked);
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!asked);
        QVERIFY(!screen.isVisible());
    }

    void thePressedLookLastsWhileTheButtonIsDown() {
        JukeboxWindow& screen = locked("");
        const QColor light = QApplication::palette().color(QPalette::Light);
        const QColor dark = QApplication::palette().color(QPalette::Dark);
        QVERIFY(light != dark);
        // The Minimize box's edges: left and top lit, right and bottom in shadow when raised.
        const auto edges = [&screen] {
            QList<QColor> colours;
            for (const char* edge : {"Line12", "Line14", "Line13", "Line15"}) {
                colours.append(Named<LineElement>(screen, edge)->colour());
            }
            return colours;
        };
        const QList<QColor> raised = {light, light, dark, dark};
        const QList<QColor> pressed = {dark, dark, light, light};
        QCOMPARE(edges(), raised);

        QTest::mousePress(Label4(screen), Qt::LeftButton);
        QCOMPARE(edges(), pressed);
        QTest::mouseMove(Label4(screen), QPoint(-50, -50));
        QCOMPARE(edges(), pressed);  // still down, though the pointer has left the box
        QTest::mouseRelease(Label4(screen), Qt::LeftButton, {},
                            QPoint(-50, -50));  // let go elsewhere
        QCOMPARE(edges(), raised);
        QVERIFY(screen.isVisible());  // no click: nothing happens
        QVERIFY(screen.isOnScreen());
    }

    void theLockedScreenAndItsPromptOpenNoMenu() {
        JukeboxWindow& screen = locked(stored_password::Make("1"));
        QTest::mouseClick(Image1(screen, 0), Qt::LeftButton);  // the song list too
        QVERIFY(List1(screen)->isVisible());
        const QStringList onScreen = MenusOpened(screen);
        QVERIFY2(onScreen.isEmpty(), qPrintable("menus of " + onScreen.join(", ")));
        QStringList onPrompt{"not asked"};
        AnswerNextModal([&onPrompt](QWidget* prompt) {
            onPrompt = MenusOpened(*prompt);
            prompt->close();
        });
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY2(onPrompt.isEmpty(), qPrintable("menus of " + onPrompt.join(", ")));
        QVERIFY(screen.locked());
        // The right button keeps its meaning: in the simulator mode a click on a cover.
        QTest::mouseClick(Command2(screen), Qt::LeftButton);  // Back
        QVERIFY(!List1(screen)->isVisible());
        QTest::mouseClick(Image1(screen, 0), Qt::RightButton);
        QVERIFY(List1(screen)->isVisible());
    }

    // Run on one monitor and on two (kiosk_window_two_monitors): every monitor but the
    // screen's is covered while the lock is engaged, and only then.
    void everyOtherMonitorIsCoveredWhileLocked() {
        const QList<QScreen*> monitors = QGuiApplication::screens();
        JukeboxWindow& screen = locked("", /*enabled=*/false);
        QCOMPARE(screen.geometry(), screen.screen()->geometry());
        QList<QRect> shown = covers(screen);
        QList<QRect> others;
        for (const QScreen* monitor : monitors) {
            if (monitor != screen.screen()) others.append(monitor->geometry());
        }
        QCOMPARE(shown, others);

        QTest::mouseClick(Label4(screen), Qt::LeftButton);  // put away: the covers go too
        QVERIFY(!screen.isVisible());
        QCOMPARE(covers(screen), QList<QRect>());
        t_.app->proxy().Form_Activate();  // back, locked: covered again
        QCOMPARE(covers(screen), others);

        QTRY_COMPARE(QApplication::activeWindow(), &screen);
        Named<QAction>(t_.app->player(), "pl")->trigger();  // the mini-player mode: unlocked
        QVERIFY(!screen.locked());
        QCOMPARE(covers(screen), QList<QRect>());
    }

    void closingTheProgramWhileLockedReleasesTheGrab() {
        locked("");
        QTimer::singleShot(0, [this] { Named<QAction>(t_.app->player(), "sal")->trigger(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        balanced();
        QCOMPARE(t_.windows->calls.filter(QRegularExpression("^(suppress|allow)")).last(),
                 QString("allow"));
        QCOMPARE(t_.windows->calls.last(), QString("display may sleep"));
    }

private:
    // The settings and a playlist for a jukebox with one album.
    void prepare(const QString& storedPassword, bool enabled = true) {
        QByteArray ini = t_.drives->readFile("c:\\Platterix.ini");
        ini += "[Songs]\r\r\n" + MakeEntry("a.m3u", "c:\\m\\").toUtf8() + "\r\r\n";
        if (enabled) ini += "[Password]\r\n" + storedPassword.toUtf8() + "\r\nOn\r\n";
        t_.drives->writeFile("c:\\m\\a.m3u", "#EXTM3U\r\n#EXTINF:1,A - B\r\nb.mp3\r\n");
        t_.drives->writeFile("c:\\Platterix.ini", ini);
    }

    // A reloaded screen, activated as the operator would find it: locked in the simulator mode.
    JukeboxWindow& locked(const QString& storedPassword, bool enabled = true) {
        prepare(storedPassword, enabled);
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();
        activate(screen);
        return screen;
    }

    // Where the screen's covers are shown.
    static QList<QRect> covers(const JukeboxWindow& screen) {
        QList<QRect> shown;
        for (const QWidget* cover : screen.findChildren<QWidget*>(
                 QRegularExpression("^DisplayCover\\(\\d+\\)$"))) {
            if (cover->isVisible()) shown.append(cover->geometry());
        }
        return shown;
    }

    // A close request as the window system delivers it (a window manager's, for example).
    static void closeFromOutside(QWidget& window) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(&window, &close);  // sendEvent would take the mark away
    }

    // The screen loses the focus and gets it back.
    static void activate(JukeboxWindow& screen) {
        QEvent away(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&screen, &away);
        QEvent back(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&screen, &back);
    }

    void balancedAfterExit() {
        QTimer::singleShot(0, [this] { Named<QAction>(t_.app->player(), "sal")->trigger(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        balanced();
    }

    void balanced() {
        const QStringList& calls = t_.windows->calls;
        int held = 0;
        for (const QString& call : calls) {
            if (call.startsWith("suppress")) held = 1;
            if (call == "allow") held = 0;
        }
        QCOMPARE(held, 0);
    }

    testing::AppUnderTest t_;
};

QTEST_MAIN(KioskWindowTest)
#include "kiosk_window_test.moc"
