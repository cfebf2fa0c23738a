#include "jukebox_screen/jukebox_window.h"
#include "catalogue/jukebox_list.h"
#include "collection_window/check_list_view.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/song_list_view.h"
#include "jukebox_screen/screen_fitting.h"
#include "jukebox_screen/screen_timers.h"
#include "startup/taskbar_proxy.h"
#include "platform/media_player.h"
#include "platform/mini_player_layout.h"
#include "jukebox_fixture.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"
#include "support/song_files.h"

#include <QElapsedTimer>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QPointingDevice>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

using namespace platterix;
using namespace platterix::testing;

namespace {

int rounded(float value) {
    return static_cast<int>(std::lround(value));
}

QRect toRect(const LayoutRect& r) {
    return QRect(rounded(r.left), rounded(r.top), rounded(r.width), rounded(r.height));
}

}  // namespace

class JukeboxWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    // Run on a screen per display band (see CMakeLists.txt).
    void theLayoutFollowsTheBand() {
        JukeboxWindow& screen = reloaded(3);
        const QRect display = screen.screen()->geometry();
        const QSizeF workArea = twips::WorkArea();
        const DisplayBand& band = DisplayBandFor(workArea.width(), workArea.height());
        const int expected = qEnvironmentVariableIntValue("PLATTERIX_EXPECT_BAND");
        if (expected != 0) QCOMPARE(band.number, expected);
        QCOMPARE(screen.band(), &band);

        // The window covers the whole display, whatever the band's nominal size.
        QCOMPARE(screen.geometry(), display);
        QCOMPARE(screen.savedLayout().SavedScreenWidth,
                 twips::FromPixels(display.width(), twips::PerPixel()));

        const JukeboxLayout layout = LayOutJukeboxScreen(
            {float(display.width()), float(display.height()), workArea, false, true});
        QCOMPARE(Image1(screen, 4)->geometry(), toRect(layout.Image1[4]));
        QCOMPARE(Label6(screen, 8)->geometry(), toRect(layout.Label6[8]));
        // The song list ends above the Back button.
        QCOMPARE(List1(screen)->geometry(),
                 toRect(SongListClearOf(layout.List1, layout[FixedBox::Command2], 2)));
        QCOMPARE(HScroll1(screen)->geometry(), toRect(layout[FixedBox::HScroll1]));
        QCOMPARE(Label2(screen, 32)->pos(),
                 QPoint(rounded(layout.Label2[32].left), rounded(layout.Label2[32].top)));
        QVERIFY(Label2(screen, 32)->pos().y() < display.height());
        // The simulator mode parks the media player element off the window.
        QCOMPARE(MediaPlayer1(screen)->x(), 100000);
        QCOMPARE(screen.savedLayout().SavedMediaLeft, 100000.0f);

        // Fonts and widths: the band's where it has them, the design values where it has not.
        const BandStyle& style = band.style;
        QCOMPARE(Line5(screen, 0)->lineWidth(), style.line5Width.value_or(6));
        QCOMPARE(Shape1(screen, 0)->borderWidth(), style.shape1Width.value_or(6));
        // The heading's may be a little smaller, so that its letters fit its height.
        const float heading = float(Label1(screen)->font().pointSizeF());
        QVERIFY(heading <= style.label1FontSize.value_or(13.8f) && heading >= style.label1FontSize.value_or(13.8f) - 3);
        QCOMPARE(float(Label2(screen, 1)->font().pointSizeF()),
                 style.label2FontSize.value_or(7.8f));
        QCOMPARE(float(List1(screen)->font().pointSizeF()), style.list1FontSize.value_or(7.8f));
        QCOMPARE(float(Label6(screen, 0)->font().pointSizeF()), *style.label6FontSize);
        // The collection-manager window takes the band's font sizes too.
        const auto points = [this](const char* name) {
            return float(Named<QWidget>(t_.app->player(), name)->font().pointSizeF());
        };
        QCOMPARE(points("List2"), band.managerFonts.listsAndButtons);
        QCOMPARE(points("Command5"), band.managerFonts.listsAndButtons);
        QCOMPARE(points("Label1"), band.managerFonts.labels);
    }

    void theMiniPlayerModeShowsThePlayerInItsCorner() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(1);
        const JukeboxLayout layout = LayOutJukeboxScreen({800, 600, twips::WorkArea(), true, true});
        // Where the layout puts it, grown from its corner to the least size its buttons need.
        const QScreen* display = screen.screen();
        const QSize least = miniPlayerMinimumSize(
            TouchMinimums(display->physicalDotsPerInch(), display->devicePixelRatio()));
        QCOMPARE(
            MediaPlayer1(screen)->geometry(),
            GrowInPlace(
                QRect(rounded(layout.MediaPlayer1.left), rounded(*layout.MediaPlayer1.top),
                      rounded(layout.MediaPlayer1.width), rounded(*layout.MediaPlayer1.height)),
                least, QRect(0, 0, 800, 600)));
        QVERIFY(MediaPlayer1(screen)->isVisible());
        // Switching to the simulator mode lays the screen out again at once.
        Named<QAction>(t_.app->player(), "juk")->trigger();
        QCOMPARE(MediaPlayer1(screen)->x(), 100000);
    }

    void pagesShowNineAlbumsAndEmptySlotsPastTheLast() {
        JukeboxWindow& screen = reloaded(12, {3, 10});  // albums 3 and 10 have a picture
        QCOMPARE(HScroll1(screen)->minimum(), 1);
        QCOMPARE(HScroll1(screen)->maximum(), 2);
        QCOMPARE(screen.screenState().CurrentPage, 1);
        QVERIFY(Image1(screen, 2)->hasPicture());
        QVERIFY(!Label6(screen, 2)->isVisible());  // a picture of its own: no title
        QVERIFY(Label6(screen, 0)->isVisible());
        QCOMPARE(Label6(screen, 0)->text(), QString("album01"));

        HScroll1(screen)->setValue(2);  // the reload's own move from 0 to 1 was the swallowed one
        QCOMPARE(screen.screenState().CurrentPage, 2);
        QVERIFY(Image1(screen, 0)->hasPicture() && !Label6(screen, 0)->isVisible());  // album 10
        QCOMPARE(Label6(screen, 1)->text(), QString("album11"));
        QVERIFY(Label6(screen, 2)->isVisible());
        for (int slot = 3; slot < 9; ++slot) {
            QVERIFY(!Image1(screen, slot)->hasPicture());
            QVERIFY(!Label6(screen, slot)->isVisible());
        }
    }

    void coversFromTheFolderAndFromTheSongs() {
        // One folder per Album; the picture of each is elsewhere.
        const QByteArray red = testing::PictureBytes("PNG", 0xff0000, 64);
        const QByteArray green = testing::PictureBytes("JPG", 0x00ff00, 64);
        const QByteArray blue = testing::PictureBytes("PNG", 0x0000ff, 64);
        QByteArray ini = "[Songs]\r\r\n";
        for (int album = 1; album <= 10; ++album) {
            const QString folder = QString("c:\\a%1\\").arg(album, 2, 10, QChar('0'));  // in list order
            t_.drives->writeFile(folder + "list.m3u", "1.mp3\r\n2.ogg\r\n");
            QVERIFY(testing::MakeSong(t_.drives->native(folder + "1.mp3")));
            QVERIFY(testing::MakeSong(t_.drives->native(folder + "2.ogg")));
            ini += MakeEntry("list.m3u", folder).toUtf8() + "\r\r\n";
        }
        t_.drives->writeFile("c:\\a01\\Folder.PNG", red);
        QVERIFY(testing::EmbedPicture(t_.drives->native("c:\\a02\\2.ogg"), green, "image/jpeg"));
        // A picture that cannot be decoded: the default cover and the title, not the next rule.
        QVERIFY(testing::EmbedPicture(t_.drives->native("c:\\a03\\1.mp3"), "no picture", "image/png"));
        t_.drives->writeFile("c:\\a04\\cover.jpg", "no picture");
        QVERIFY(testing::EmbedPicture(t_.drives->native("c:\\a04\\1.mp3"), blue, "image/png"));
        QVERIFY(testing::EmbedPicture(t_.drives->native("c:\\a10\\1.mp3"), blue, "image/png"));
        t_.drives->writeFile("c:\\Platterix.ini", ini);
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();
        testing::WaitForCovers(screen);

        const auto centre = [&](int slot) {
            const QImage& picture = Image1(screen, slot)->picture();
            return picture.pixelColor(picture.width() / 2, picture.height() / 2);
        };
        const auto near = [](QColor shown, QColor expected) {
            return std::abs(shown.red() - expected.red()) < 16 &&
                   std::abs(shown.green() - expected.green()) < 16 &&
                   std::abs(shown.blue() - expected.blue()) < 16;
        };
        QVERIFY(near(centre(0), Qt::red));
        QVERIFY(!Label6(screen, 0)->isVisible());
        QVERIFY(near(centre(1), Qt::green));
        QVERIFY(!Label6(screen, 1)->isVisible());
        for (int slot : {2, 3, 4}) {  // the default cover, titled
            QVERIFY(Label6(screen, slot)->isVisible());
            QCOMPARE(Label6(screen, slot)->text(), QString("list"));
        }
        QCOMPARE(centre(2), centre(4));

        // Album 10 on the next page: its song looked into and its picture decoded ahead.
        const std::optional<PictureSource> ahead = screen.coverLoader().songPicture(10);
        QVERIFY(ahead);
        QCOMPARE(ahead->path, t_.drives->native("c:\\a10\\1.mp3"));
        QVERIFY(screen.coverLoader().cache().find(*ahead, screen.coverBox()));
        HScroll1(screen)->setValue(2);
        QVERIFY(near(centre(0), Qt::blue));
        QVERIFY(!Label6(screen, 0)->isVisible());
    }

    // No picture is read or decoded on the screen's thread, RELOAD's first page included:
    // a slot shows the default cover and its title until its picture is ready, and the
    // picture then takes their place. One that comes after the page has turned stays out.
    void picturesComeInWhenReadyAndOnlyWhereAwaited() {
        QMap<int, QSize> pictures = testing::SquarePictures({1, 2});
        QByteArray ini = "[Songs]\r\r\n";
        for (int k = 1; k <= 12; ++k) {
            const QString name = QString("album%1").arg(k, 2, 10, QChar('0'));
            t_.drives->writeFile("c:\\m\\" + name + ".m3u", "#EXTM3U\r\n#EXTINF:1,A - B\r\nx.mp3\r\n");
            if (pictures.contains(k)) {
                QImage picture(pictures[k], QImage::Format_RGB32);
                picture.fill(Qt::darkCyan);
                QVERIFY(picture.save(t_.drives->native("c:\\m\\" + name + ".jpg")));
            }
            ini += MakeEntry(name + ".m3u", "c:\\m\\").toUtf8() + "\r\r\n";
        }
        t_.drives->writeFile("c:\\Platterix.ini", ini);
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        JukeboxWindow& screen = app.screen();
        // Nothing announced can have reached the screen yet: the default covers, titled.
        const auto cyan = [&](int slot) {  // the picture's colour, near enough for a JPEG
            const QImage& shown = Image1(screen, slot)->picture();
            const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
            const QColor expected(Qt::darkCyan);
            return std::abs(centre.red() - expected.red()) < 16 &&
                   std::abs(centre.green() - expected.green()) < 16 &&
                   std::abs(centre.blue() - expected.blue()) < 16;
        };
        for (int slot : {0, 1}) {
            QVERIFY(!cyan(slot));
            QVERIFY(Label6(screen, slot)->isVisible());
        }
        testing::WaitForCovers(screen);
        for (int slot : {0, 1}) {
            QVERIFY(cyan(slot));
            QVERIFY(!Label6(screen, slot)->isVisible());
        }
        QVERIFY(Label6(screen, 2)->isVisible());

        // Page 2 while album 1's picture is still to come (decoded afresh after a reload):
        // it does not land on album 10's slot.
        screen.forgetCovers();
        screen.pages().FillAlbumPage(1);
        HScroll1(screen)->setValue(2);
        testing::WaitForCovers(screen);
        QCOMPARE(screen.screenState().CurrentPage, 2);
        QVERIFY(!cyan(0));
        QVERIFY(Label6(screen, 0)->isVisible());
        QCOMPARE(Label6(screen, 0)->text(), QString("album10"));
    }

    void theScrollGuard() {
        JukeboxWindow& screen = reloaded(20);
        // First reload after start-up: its own move from 0 to 1 was the swallowed change.
        QVERIFY(!screen.screenState().ScrollGuardPending);
        QCOMPARE(HScroll1(screen)->value(), 1);

        // A reload that leaves the bar at 1 changes nothing on it: the user's next press is
        // swallowed and only the one after it turns the page.
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        QVERIFY(screen.screenState().ScrollGuardPending);
        HScroll1(screen)->setValue(2);
        QCOMPARE(screen.screenState().CurrentPage, 1);
        HScroll1(screen)->setValue(3);
        QCOMPARE(screen.screenState().CurrentPage, 3);

        // Once the Minimize label has been clicked, every change is handled, a reload's too.
        QTest::mouseClick(Label4(screen), Qt::LeftButton);
        QVERIFY(!screen.isOnScreen());  // put away, no password asked
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        QCOMPARE(HScroll1(screen)->value(), 1);
        QCOMPARE(screen.screenState().CurrentPage, 1);
        // Again from 1, where the reload changes nothing: the user's first press turns the page.
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        HScroll1(screen)->setValue(2);
        QCOMPARE(screen.screenState().CurrentPage, 2);
    }

    void openingAnAlbumShowsItsSongs() {
        JukeboxWindow& screen = reloaded(3);
        QTest::mouseClick(Image1(screen, 1), Qt::LeftButton);
        QVERIFY(List1(screen)->isVisible() && Command2(screen)->isVisible());
        QVERIFY(Shape1(screen, 1)->isVisible() && !Shape1(screen, 0)->isVisible());
        QVERIFY(!Label3(screen)->isVisible() && !MediaPlayer1(screen)->isVisible());
        QCOMPARE(List1(screen)->count(), 2);
        QCOMPARE(List1(screen)->item(1)->text(), QString(" Song 2 of 2"));
        QCOMPARE(screen.screenState().SelectedAlbum, 2);
        QVERIFY(Named<QTimer>(screen, "Timer2")->isActive());
        QVERIFY(screen.screenState().UserActive);

        // The title opens the same Album; a second click refills the list.
        QTest::mouseClick(Label6(screen, 2), Qt::LeftButton);
        QCOMPARE(screen.screenState().SelectedAlbum, 3);
        QCOMPARE(List1(screen)->count(), 3);
        QVERIFY(Shape1(screen, 2)->isVisible() && !Shape1(screen, 1)->isVisible());

        // An empty slot: the pick is noted, nothing changes on the screen.
        QTest::mouseClick(Image1(screen, 5), Qt::LeftButton);
        QCOMPARE(screen.screenState().SelectedSlot, 5);
        QCOMPARE(screen.screenState().SelectedAlbum, 6);
        QCOMPARE(List1(screen)->count(), 3);
        QVERIFY(Shape1(screen, 2)->isVisible());

        // Back returns to the queue.
        QTest::mouseClick(Command2(screen), Qt::LeftButton);
        QVERIFY(!List1(screen)->isVisible() && Label3(screen)->isVisible());
        QVERIFY(!Shape1(screen, 2)->isVisible());

        // In the simulator mode a right-button click opens the Album like a left one.
        QTest::mouseClick(Image1(screen, 0), Qt::RightButton);
        QVERIFY(List1(screen)->isVisible());
        QCOMPARE(screen.screenState().SelectedAlbum, 1);
    }

    void aRightClickInTheMiniPlayerModeQueuesTheWholeAlbum() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(12);
        HScroll1(screen)->setValue(2);                          // albums 10 to 12
        QTest::mouseClick(Image1(screen, 2), Qt::RightButton);  // album 12: twelve songs
        QCOMPARE(screen.playQueue().QueueLast(), 11);
        QVERIFY(!List1(screen)->isVisible());  // the click after the press opened nothing
        QCOMPARE(screen.screenState().AlbumClickState, QString(kNoWholeAlbumPress));
        QVERIFY(screen.screenState().PlaybackStarted);
        // A title line keeps the blank after its dash, and a queued title gets one more.
        QCOMPARE(screen.playQueue().QueueTitles(0), QString("  Song 1 of 12"));
        QCOMPARE(screen.playQueue().QueuePaths(11), QString("c:\\song12.mp3"));
        QCOMPARE(screen.playQueue().QueueTitles(5), QString("  Song 6 of 12"));
        QVERIFY(Label2(screen, 5)->isVisible());
        // On the screen every title starts at its first letter.
        QCOMPARE(Label2(screen, 5)->text(), QString("Song 6 of 12"));

        QTest::mouseClick(Image1(screen, 1), Qt::RightButton);  // album 11: 23 songs
        HScroll1(screen)->setValue(1);
        QTest::mouseClick(Image1(screen, 6), Qt::RightButton);  // album 7: 30 songs queued now
        QCOMPARE(screen.playQueue().QueueLast(), 29);
        HScroll1(screen)->setValue(2);
        QTest::mouseClick(Image1(screen, 2), Qt::RightButton);  // three fit, nine are dropped
        QCOMPARE(screen.playQueue().QueueLast(), 32);
        QCOMPARE(screen.playQueue().QueueTitles(32), QString("  Song 3 of 12"));
    }

    void reloadPutsAPlayingScreenBack() {
        JukeboxWindow& screen = reloaded(12);
        HScroll1(screen)->setValue(2);
        QTest::mouseClick(Image1(screen, 1), Qt::LeftButton);  // album 11
        List1(screen)->setCurrentRow(0);
        QTest::mouseClick(List1(screen)->viewport(), Qt::LeftButton, {},
                          List1(screen)->visualItemRect(List1(screen)->item(3)).center());
        QCOMPARE(screen.playQueue().QueueLast(), 0);
        QVERIFY(screen.screenState().PlaybackStarted);
        QCOMPARE(screen.playQueue().QueueTitles(0), QString("  Song 4 of 11"));
        QVERIFY(!List1(screen)->isVisible());  // ticking closes the list

        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        QCOMPARE(screen.playQueue().QueueLast(), -1);
        QVERIFY(!screen.screenState().PlaybackStarted);
        QCOMPARE(screen.screenState().StreamStarted, QString(kStreamNotStarted));
        QCOMPARE(screen.screenState().CurrentPage, 1);
        QCOMPARE(screen.screenState().MarqueeText,
                 QString::fromUtf8("Platterix %1  \u00B7  Platterix %1  \u00B7  ")
                     .arg(PLATTERIX_VERSION));
        QVERIFY(Label1(screen)->text().isEmpty());
        for (int i = 0; i < 34; ++i) {
            QVERIFY(Label2(screen, i)->isHidden() && Label2(screen, i)->text().isEmpty());
        }
        QVERIFY(Named<QTimer>(screen, "Timer1")->isActive());
        QVERIFY(!Named<QTimer>(screen, "Timer5")->isActive());
        QCOMPARE(Label6(screen, 0)->text(), QString("album01"));
    }

    void queueTitlesStartAtTheirFirstLetter() {
        // An extended-M3U title and a plain list's title (from the file name) are queued with
        // different blanks in front; on the screen both start at the same place.
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(2);
        t_.drives->writeFile("c:\\m\\album02.m3u", "plain song.mp3\r\n");
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        for (int slot : {0, 1, 0}) QTest::mouseClick(Image1(screen, slot), Qt::RightButton);
        QCOMPARE(screen.playQueue().QueueLast(), 2);
        QVERIFY(screen.playQueue().QueueTitles(1).startsWith(' '));
        QVERIFY(screen.playQueue().QueueTitles(2).startsWith("  "));
        QCOMPARE(Label2(screen, 2)->text(), QString("Song 1 of 1"));
        QVERIFY2(!Label2(screen, 1)->text().isEmpty() && !Label2(screen, 1)->text().startsWith(' '),
                 qPrintable(Label2(screen, 1)->text()));
        QCOMPARE(Label2(screen, 1)->x(), Label2(screen, 2)->x());
    }

    void theTaskbarCaptionBlinksEmpty() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(2);
        QTest::mouseClick(Image1(screen, 0), Qt::RightButton);  // album01's one song plays
        QCOMPARE(screen.playQueue().QueueTitles(0), QString("  Song 1 of 1"));  // short: no crawl
        QTimer* marquee = Named<QTimer>(screen, "Timer1");
        QStringList captions;
        for (int tick = 0; tick < 4; ++tick) {
            QVERIFY(QMetaObject::invokeMethod(marquee, "timeout", Qt::DirectConnection));
            captions.append(t_.app->proxy().windowTitle());
        }
        // Shown for three ticks, then a caption with nothing to read (never the program's name).
        QCOMPARE(captions.count(" Song 1 of 1"), 3);
        QCOMPARE(captions.last(), QString(" "));
    }

    void touchPicksTurnsAndTicks() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(12);
        screen.releaseScreen();
        screen.comeForward();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // One device for the whole run: Qt keeps devices registered until the end.
        static QPointingDevice* const finger = QTest::createTouchDevice();
        const auto centreOf = [&](QWidget* w) { return w->mapTo(&screen, w->rect().center()); };
        // Each touch has a number of its own, as touch screens give them.

        // A tap on a cover opens the Album, a tap on a song row ticks it.
        const QPoint cover = centreOf(Image1(screen, 2));
        QTest::touchEvent(&screen, finger).press(1, cover);
        QTest::touchEvent(&screen, finger).release(1, cover);
        QVERIFY(List1(screen)->isVisible());
        QCOMPARE(screen.screenState().SelectedAlbum, 3);
        const QPoint row = List1(screen)->viewport()->mapTo(
            &screen, List1(screen)->visualItemRect(List1(screen)->item(1)).center());
        QSignalSpy ticked(List1(screen), &SongListView::ticked);
        QTest::touchEvent(&screen, finger).press(2, row);
        QTest::touchEvent(&screen, finger).release(2, row);
        QCOMPARE(ticked.count(), 1);
        QCOMPARE(ticked.at(0).at(0).toInt(), 1);
        QVERIFY(screen.screenState().PlaybackStarted);
        QVERIFY(!List1(screen)->isVisible());  // ticking closes the list

        // A long press queues the whole Album, as a right click does, and opens nothing. (The
        // songs are no real files and end at once, so the queue itself moves on.)
        const QPoint second = centreOf(Image1(screen, 1));
        QElapsedTimer held;
        held.start();
        QTest::touchEvent(&screen, finger).press(3, second);
        QTest::qWait(int(TouchThresholds().longPressMs) / 2);
        // Not yet; judged only when the long press is truly not due (a stalled machine may
        // have let the whole time pass meanwhile).
        if (held.elapsed() < TouchThresholds().longPressMs) {
            QCOMPARE(screen.screenState().SelectedAlbum, 3);
        }
        QTRY_COMPARE(screen.screenState().SelectedAlbum,
                     2);  // picked while the finger is still down
        QCOMPARE(screen.screenState().AlbumClickState, QString(kNoWholeAlbumPress));
        QCOMPARE(List1(screen)->count(), 2);
        QTest::touchEvent(&screen, finger).release(3, second);
        QVERIFY(!List1(screen)->isVisible());
        QVERIFY(!Shape1(screen, 1)->isVisible());
        // In the simulator mode the same press opens the Album, as a right click does there.
        Named<QAction>(t_.app->player(), "juk")->trigger();
        QTest::touchEvent(&screen, finger).press(4, second);
        QTRY_VERIFY(List1(screen)->isVisible() && Shape1(screen, 1)->isVisible());
        QTest::touchEvent(&screen, finger).release(4, second);
        QVERIFY(List1(screen)->isVisible());

        // A sideways swipe across the wall turns the page; the other way turns it back.
        const QPoint from = centreOf(Image1(screen, 5));
        const QPoint to = centreOf(Image1(screen, 3));
        QTest::touchEvent(&screen, finger).press(5, from);
        QTest::touchEvent(&screen, finger).move(5, (from + to) / 2);
        QTest::touchEvent(&screen, finger).release(5, to);
        QCOMPARE(screen.screenState().CurrentPage, 2);
        QTest::touchEvent(&screen, finger).press(6, to);
        QTest::touchEvent(&screen, finger).release(6, from);
        QCOMPARE(screen.screenState().CurrentPage, 1);
        QCOMPARE(screen.screenState().SelectedAlbum, 2);  // swipes pick nothing
    }

    void theFourTimersHaveTheirIntervalsAndHandlers() {
        JukeboxWindow& screen = reloaded(2);
        // What each timer's handler moves: the marquee, or one of the tick counters.
        const auto snapshot = [&screen] {
            const ScreenState& s = screen.screenState();
            return QStringList{s.MarqueeText, QString::number(s.AlbumViewTicks),
                               QString::number(s.IdleTicks), QString::number(s.FrameBlinkTicks)};
        };
        const struct {
            const char* name;
            int interval;
            int moves;  // index into the snapshot
        } timers[] = {{"Timer1", 300, 0}, {"Timer2", 30000, 1}, {"Timer4", 45000, 2}, {"Timer5", 500, 3}};
        for (const auto& t : timers) {
            auto* timer = screen.findChild<QTimer*>(t.name, Qt::FindDirectChildrenOnly);
            QVERIFY2(timer, t.name);
            QCOMPARE(timer->interval(), t.interval);
            QVERIFY(!timer->isSingleShot());

            const QStringList before = snapshot();
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
            const QStringList after = snapshot();
            for (int i = 0; i < before.size(); ++i) {
                QVERIFY2((before[i] != after[i]) == (i == t.moves),
                         qPrintable(QStringLiteral("%1: %2 -> %3").arg(t.name, before[i], after[i])));
            }
        }
    }

private:
    JukeboxWindow& reloaded(int count, const QList<int>& withPicture = {}) {
        return testing::ReloadedJukebox(t_, count, testing::SquarePictures(withPicture));
    }

    testing::AppUnderTest t_;
};

QTEST_MAIN(JukeboxWindowTest)
#include "jukebox_window_test.moc"
