// The search on the jukebox screen in the real windows: opened, typed into and picked from by
// touch, by mouse and by a hardware keyboard, in both modes; the letter jump; and the panel
// opening no window of its own whatever is right-clicked.
#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/search_hit_list.h"
#include "jukebox_screen/search_panel.h"
#include "jukebox_screen/touch_gesture.h"
#include "platform/physical_size.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"

#include <QAction>
#include <QApplication>
#include <QPointingDevice>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace platterix;
using namespace platterix::testing;

class SearchWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    // Touch alone: the button opens the panel, keys type, a hit opens its Album on its page.
    void byTouchAnAlbumHitOpensTheAlbumOnItsPage() {
        JukeboxWindow& screen = reloaded();
        QPushButton* button = searchButton(screen);
        const QScreen* display = screen.screen();
        QVERIFY(button->isVisible());
        QVERIFY(button->height() >= PixelsForMillimetres(kTouchTargetMillimetres,
                                                         display->physicalDotsPerInch(),
                                                         display->devicePixelRatio()));
        tap(screen, button);
        QVERIFY(panel(screen)->isVisible());
        QCOMPARE(QApplication::focusWidget(), panel(screen));
        for (const char* key : {"Z", "E", "B"}) tap(screen, Named<QPushButton>(screen, QString("SearchKey(%1)").arg(key)));
        QCOMPARE(panel(screen)->field().query(), QString("zeb"));
        // The covers under the keys were not touched.
        QCOMPARE(screen.screenState().SelectedAlbum, 0);
        QVERIFY(!List1(screen)->isVisible());
        SearchHitList& hits = panel(screen)->hitList();
        QCOMPARE(hits.rows().size(), 1);
        QCOMPARE(hits.rows()[0].title, QString("Zebra"));
        QVERIFY(hits.rows()[0].album);

        tap(screen, &hits, hits.rowRect(0).center());
        QVERIFY(!panel(screen)->isVisible());
        QCOMPARE(screen.screenState().CurrentPage, 3);  // Album 24: page 3, slot 5
        QCOMPARE(screen.screenState().SelectedAlbum, 24);
        QVERIFY(List1(screen)->isVisible() && Shape1(screen, 5)->isVisible());
        QCOMPARE(List1(screen)->count(), 2);
    }

    // A hardware keyboard types into the panel; the arrows and Return pick; a song picked
    // once is not queued twice; Escape closes and the wall is as it was.
    void byKeyboardASongIsTickedOnceAndEscapeLeavesTheWallAsItWas() {
        JukeboxWindow& screen = reloaded();
        HScroll1(screen)->setValue(2);
        const QImage cover = Image1(screen, 0)->picture();
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        SearchPanel* search = panel(screen);
        QTest::keyClicks(search, QString::fromUtf8("SÖMETHINGG"));
        QCOMPARE(search->field().query(), QString::fromUtf8("SÖMETHINGG"));
        QCOMPARE(search->hitList().rows().size(), 0);
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(search->hitList().rows().size(), 1);  // letter case and accents aside
        QCOMPARE(search->hitList().rows()[0].title, QString("Something"));
        QCOMPARE(search->hitList().rows()[0].detail, QString("Abbey Road"));

        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(screen.playQueue().QueueLast(), 0);
        QCOMPARE(screen.playQueue().QueueTitles(0), QString("  Something"));
        QVERIFY(search->hitList().rows()[0].ticked);
        QCOMPARE(QApplication::focusWidget(), search);  // the typing goes on here
        QTest::keyClick(search, Qt::Key_Return);
        QTest::mouseClick(&search->hitList(), Qt::LeftButton, {}, search->hitList().rowRect(0).center());
        QCOMPARE(screen.playQueue().QueueLast(), 0);  // ticked once

        // Keys that are no typing go nowhere, and the query keeps its bound.
        QTest::keyClick(search, Qt::Key_Tab);
        QTest::keyClick(search, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(search, Qt::Key_F1);
        QCOMPARE(search->field().query(), QString::fromUtf8("SÖMETHING"));
        QCOMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, QString(200, u'x'));
        QCOMPARE(search->field().query().size(), kMaxSearchQueryLength);

        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(!search->isVisible());
        QCOMPARE(screen.screenState().CurrentPage, 2);
        QCOMPARE(Image1(screen, 0)->picture(), cover);
        QVERIFY(Image1(screen, 0)->isVisible());
        // Opened again it starts empty.
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QVERIFY(search->field().query().isEmpty() && search->hitList().rows().isEmpty());
        QTest::mouseClick(Named<QPushButton>(screen, "SearchKey(Close)"), Qt::LeftButton);
        QVERIFY(!search->isVisible());
    }

    // In the mini-player mode a long press on an Album hit, or a right click, queues it whole;
    // a song hit ticks as in the simulator mode.
    void inTheMiniPlayerModeAHeldAlbumHitIsQueuedWhole() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded();
        tap(screen, searchButton(screen));
        for (const char* key : {"A", "B", "B"}) tap(screen, Named<QPushButton>(screen, QString("SearchKey(%1)").arg(key)));
        SearchHitList& hits = panel(screen)->hitList();
        QCOMPARE(hits.rows().size(), 1);
        QVERIFY(hits.rows()[0].album);

        // (The songs are no real files and end at once: the queue moves on while events run,
        // so it is read right after a click, and the long press by the song list it fills.)
        static QPointingDevice* const finger = QTest::createTouchDevice();
        const QPoint row = hits.mapTo(&screen, hits.rowRect(0).center());
        QTest::touchEvent(&screen, finger).press(1, row);
        QTRY_COMPARE(screen.screenState().SelectedAlbum, 2);  // while the finger is down
        QCOMPARE(List1(screen)->count(), 3);
        QVERIFY(screen.screenState().PlaybackStarted);
        QTest::touchEvent(&screen, finger).release(1, row);
        QVERIFY(panel(screen)->isVisible());
        QVERIFY(!List1(screen)->isVisible());
        QCOMPARE(screen.screenState().AlbumClickState, QString());  // no click to swallow
        int before = screen.playQueue().QueueLast();
        QTest::mouseClick(&hits, Qt::RightButton, {}, hits.rowRect(0).center());
        QCOMPARE(screen.playQueue().QueueLast(), before + 3);
        QCOMPARE(screen.playQueue().QueuePaths(before + 3), QString("c:\\07.mp3"));

        QTest::mouseClick(Named<QPushButton>(screen, "SearchKey(Clear)"), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "halo");
        QCOMPARE(hits.rows()[0].title, QString("Halo"));
        before = screen.playQueue().QueueLast();
        QTest::mouseClick(&hits, Qt::LeftButton, {}, hits.rowRect(0).center());
        QCOMPARE(screen.playQueue().QueueLast(), before + 1);
        QCOMPARE(screen.playQueue().QueuePaths(before + 1), QString("c:\\halo.mp3"));
    }

    // No touch for the idle time: the panel and the letter jump close.
    void goingIdleClosesTheSearch() {
        JukeboxWindow& screen = reloaded();
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "road");
        auto* idle = Named<QTimer>(screen, "Timer4");
        QVERIFY(idle->isActive());
        QVERIFY(QMetaObject::invokeMethod(idle, "timeout", Qt::DirectConnection));
        QVERIFY(panel(screen)->isVisible());
        QVERIFY(QMetaObject::invokeMethod(idle, "timeout", Qt::DirectConnection));
        QVERIFY(!screen.screenState().UserActive);
        QVERIFY(!panel(screen)->isVisible());
        QCOMPARE(screen.screenState().CurrentPage, 1);
    }

    // The page bar's letter button: a key per first letter, those without Albums dimmed.
    void theLetterJumpTurnsToTheFirstAlbumOfALetter() {
        JukeboxWindow& screen = reloaded();
        PageScrollBar* bar = HScroll1(screen);
        QVERIFY(!bar->lettersButton().isEmpty());
        QVERIFY(bar->lettersButton().right() < bar->nextButton().left());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->lettersButton().center());
        QWidget* letters = Named<QWidget>(screen, "LetterJump");
        QVERIFY(letters->isVisible());
        QVERIFY(!Named<QPushButton>(screen, "LetterKey(X)")->isEnabled());
        QVERIFY(Named<QPushButton>(screen, "LetterKey(#)")->isEnabled());  // "1999"
        QCOMPARE(bar->value(), 1);
        tap(screen, Named<QPushButton>(screen, "LetterKey(Z)"));
        QVERIFY(!letters->isVisible());
        QCOMPARE(screen.screenState().CurrentPage, 3);
        QCOMPARE(bar->value(), 3);
        QVERIFY(screen.screenState().UserActive);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->lettersButton().center());
        QTest::mouseClick(Named<QPushButton>(screen, "LetterKey(F)"), Qt::LeftButton);
        QCOMPARE(screen.screenState().CurrentPage, 1);  // "Filler 01" is Album 4
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->lettersButton().center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->lettersButton().center());
        QVERIFY(!letters->isVisible());  // the button closes it again
    }

    // Every part of the open search, right-clicked: no menu, no window of any kind opens.
    void rightClickingAnyPartOpensNoWindow() {
        JukeboxWindow& screen = reloaded();
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "something");  // a song: holding it keeps the panel open
        PageScrollBar* bar = HScroll1(screen);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->lettersButton().center());
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "something");
        const QWidgetList windowsBefore = visibleWindows();
        QList<QWidget*> parts = panel(screen)->findChildren<QWidget*>();
        parts << panel(screen) << searchButton(screen) << bar << Named<QWidget>(screen, "LetterJump")
              << Named<QWidget>(screen, "LetterJump")->findChildren<QWidget*>();
        QStringList popups;  // a menu that opened anyway is closed at once, and named
        for (QWidget* part : parts) {
            QTimer closer;
            connect(&closer, &QTimer::timeout, [&] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    popups << part->objectName();
                    popup->close();
                }
            });
            closer.start(0);
            const QPoint centre = part->rect().center();
            QTest::mouseClick(part, Qt::RightButton, {}, centre);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, centre, part->mapToGlobal(centre));
            QApplication::sendEvent(part, &menu);
            QCoreApplication::processEvents();
            QVERIFY2(!QApplication::activePopupWidget(), qPrintable(part->objectName()));
            QCOMPARE(visibleWindows(), windowsBefore);
            QCOMPARE(part->contextMenuPolicy(), Qt::PreventContextMenu);
            QVERIFY(!part->testAttribute(Qt::WA_InputMethodEnabled));
            QVERIFY(part->toolTip().isEmpty());
        }
        QCOMPARE(popups, QStringList());
        QVERIFY(panel(screen)->isVisible());
    }

    // RELOAD closes the search, and the search then finds in the new Catalogue.
    void reloadClosesTheSearchAndBuildsItsIndexAnew() {
        JukeboxWindow& screen = reloaded();
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "halo");
        t_.drives->writeFile("c:\\m\\Beyoncé.m3u", "#EXTM3U\r\n#EXTINF:1,Beyoncé - Crazy\r\ncrazy.mp3\r\n");
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        QVERIFY(!panel(screen)->isVisible());
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "halo");
        QCOMPARE(panel(screen)->hitList().rows().size(), 0);
        QTest::keyClick(panel(screen), Qt::Key_Escape);
        QTest::mouseClick(searchButton(screen), Qt::LeftButton);
        QTest::keyClicks(panel(screen), "crazy");
        QCOMPARE(panel(screen)->hitList().rows().size(), 1);
    }

private:
    // 24 Albums: "1999", "Abbey Road", "Beyoncé", "Filler 01" .. "Filler 20" and "Zebra".
    JukeboxWindow& reloaded() {
        QStringList names = {"1999.m3u", "Abbey Road.m3u", "Beyoncé.m3u"};
        t_.drives->writeFile("c:\\m\\1999.m3u", "party.mp3\r\n");
        t_.drives->writeFile("c:\\m\\Abbey Road.m3u",
                             "#EXTM3U\r\n#EXTINF:1,The Beatles - Come Together\r\n01.mp3\r\n"
                             "#EXTINF:1,The Beatles - Something\r\n02.mp3\r\n"
                             "#EXTINF:1,The Beatles - Here Comes the Sun\r\n07.mp3\r\n");
        t_.drives->writeFile("c:\\m\\Beyoncé.m3u",
                             "#EXTM3U\r\n#EXTINF:1,Beyoncé - Halo\r\nhalo.mp3\r\n"
                             "#EXTINF:1,Beyoncé - Single Ladies\r\nladies.mp3\r\n");
        for (int k = 1; k <= 20; ++k) {
            const QString name = QString("Filler %1.m3u").arg(k, 2, 10, QChar('0'));
            t_.drives->writeFile("c:\\m\\" + name, "one.mp3\r\ntwo.mp3\r\n");
            names << name;
        }
        t_.drives->writeFile("c:\\m\\Zebra.m3u", "stripes.mp3\r\nsavanna.mp3\r\n");
        names << "Zebra.m3u";
        QByteArray ini = "[Songs]\r\r\n";
        for (const QString& name : names) ini += MakeEntry(name, "c:\\m\\").toUtf8() + "\r\r\n";
        t_.drives->writeFile("c:\\Platterix.ini", ini + t_.drives->readFile("c:\\Platterix.ini"));
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        // On the display, for touches to reach it.
        JukeboxWindow& screen = app.screen();
        screen.releaseScreen();
        screen.comeForward();
        if (!QTest::qWaitForWindowExposed(&screen)) qWarning("the screen was not exposed");
        return screen;
    }

    static QPushButton* searchButton(const JukeboxWindow& screen) {
        return Named<QPushButton>(screen, "SearchButton");
    }
    static SearchPanel* panel(const JukeboxWindow& screen) { return Named<SearchPanel>(screen, "SearchPanel"); }

    // A finger's tap on a widget of the screen (at `at` in its coordinates, else its centre),
    // as a touch screen gives it to the screen's window.
    static void tap(JukeboxWindow& screen, QWidget* widget, std::optional<QPoint> at = {}) {
        static QPointingDevice* const finger = QTest::createTouchDevice();
        static int id = 100;
        const QPoint point = widget->mapTo(&screen, at.value_or(widget->rect().center()));
        ++id;
        QTest::touchEvent(&screen, finger).press(id, point);
        QTest::touchEvent(&screen, finger).release(id, point);
    }

    static QWidgetList visibleWindows() {
        QWidgetList shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) shown << w;
        }
        return shown;
    }

    AppUnderTest t_;
};

QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
