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
#include "support/song_files.h"

#include <QLabel>
#include <QPushButton>
#include <QPointingDevice>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

using namespace platterix;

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
        QCOMPARE(screen.SavedScreenWidth, twips::FromPixels(display.width(), twips::PerPixel()));

        const JukeboxLayout layout = LayOutJukeboxScreen(
            {float(display.width()), float(display.height()), workArea, false, true});
        QCOMPARE(screen.Image1[4]->geometry(), toRect(layout.Image1[4]));
        QCOMPARE(screen.Label6[8]->geometry(), toRect(layout.Label6[8]));
        // The song list ends above the Back button.
        QCOMPARE(screen.List1->geometry(),
                 toRect(SongListClearOf(layout.List1, layout[FixedBox::Command2], 2)));
        QCOMPARE(screen.HScroll1->geometry(), toRect(layout[FixedBox::HScroll1]));
        QCOMPARE(screen.Label2[32]->pos(),
                 QPoint(rounded(layout.Label2[32].left), rounded(layout.Label2[32].top)));
        QVERIFY(screen.Label2[32]->pos().y() < display.height());
        // The simulator mode parks the media player element off the window.
        QCOMPARE(screen.MediaPlayer1->x(), 100000);
        QCOMPARE(screen.SavedMediaLeft, 100000.0f);

        // Fonts and widths: the band's where it has them, the design values where it has not.
        const BandStyle& style = band.style;
        QCOMPARE(screen.Line5[0]->lineWidth(), style.line5Width.value_or(6));
        QCOMPARE(screen.Shape1[0]->borderWidth(), style.shape1Width.value_or(6));
        QCOMPARE(float(screen.Label1->font().pointSizeF()), style.label1FontSize.value_or(13.8f));
        QCOMPARE(float(screen.Label2[1]->font().pointSizeF()), style.label2FontSize.value_or(7.8f));
        QCOMPARE(float(screen.List1->font().pointSizeF()), style.list1FontSize.value_or(7.8f));
        QCOMPARE(float(screen.Label6[0]->font().pointSizeF()), *style.label6FontSize);
        // The collection-manager window takes the band's font sizes too.
        PlayerWindow& player = t_.app->player();
        QCOMPARE(float(player.List2->font().pointSizeF()), band.managerFonts.listsAndButtons);
        QCOMPARE(float(player.Command5->font().pointSizeF()), band.managerFonts.listsAndButtons);
        QCOMPARE(float(player.Label1->font().pointSizeF()), band.managerFonts.labels);
    }

    void theMiniPlayerModeShowsThePlayerInItsCorner() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(1);
        const JukeboxLayout layout = LayOutJukeboxScreen({800, 600, twips::WorkArea(), true, true});
        // Where the layout puts it, grown from its corner to the least size its buttons need.
        const QScreen* display = screen.screen();
        const QSize least = miniPlayerMinimumSize(
            TouchMinimums(display->physicalDotsPerInch(), display->devicePixelRatio()));
        QCOMPARE(screen.MediaPlayer1->geometry(),
                 GrowInPlace(QRect(rounded(layout.MediaPlayer1.left),
                                   rounded(*layout.MediaPlayer1.top),
                                   rounded(layout.MediaPlayer1.width),
                                   rounded(*layout.MediaPlayer1.height)),
                             least, QRect(0, 0, 800, 600)));
        QVERIFY(screen.MediaPlayer1->isVisible());
        // Switching to the simulator mode lays the screen out again at once.
        t_.app->player().juk->trigger();
        QCOMPARE(screen.MediaPlayer1->x(), 100000);
    }

    void pagesShowNineAlbumsAndEmptySlotsPastTheLast() {
        JukeboxWindow& screen = reloaded(12, {3, 10});  // albums 3 and 10 have a picture
        QCOMPARE(screen.HScroll1->minimum(), 1);
        QCOMPARE(screen.HScroll1->maximum(), 2);
        QCOMPARE(screen.state.CurrentPage, 1);
        QVERIFY(screen.Image1[2]->hasPicture());
        QVERIFY(!screen.Label6[2]->isVisible());  // a picture of its own: no title
        QVERIFY(screen.Label6[0]->isVisible());
        QCOMPARE(screen.Label6[0]->text(), QString("album01"));

        screen.HScroll1->setValue(2);  // the reload's own move from 0 to 1 was the swallowed one
        QCOMPARE(screen.state.CurrentPage, 2);
        QVERIFY(screen.Image1[0]->hasPicture() && !screen.Label6[0]->isVisible());  // album 10
        QCOMPARE(screen.Label6[1]->text(), QString("album11"));
        QVERIFY(screen.Label6[2]->isVisible());
        for (int slot = 3; slot < 9; ++slot) {
            QVERIFY(!screen.Image1[slot]->hasPicture());
            QVERIFY(!screen.Label6[slot]->isVisible());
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
        QTest::mouseClick(app.player().Command5, Qt::LeftButton);
        JukeboxWindow& screen = app.screen();

        const auto centre = [&](int slot) {
            const QImage& picture = screen.Image1[slot]->picture();
            return picture.pixelColor(picture.width() / 2, picture.height() / 2);
        };
        const auto near = [](QColor shown, QColor expected) {
            return std::abs(shown.red() - expected.red()) < 16 &&
                   std::abs(shown.green() - expected.green()) < 16 &&
                   std::abs(shown.blue() - expected.blue()) < 16;
        };
        QVERIFY(near(centre(0), Qt::red));
        QVERIFY(!screen.Label6[0]->isVisible());
        QVERIFY(near(centre(1), Qt::green));
        QVERIFY(!screen.Label6[1]->isVisible());
        for (int slot : {2, 3, 4}) {  // the default cover, titled
            QVERIFY(screen.Label6[slot]->isVisible());
            QCOMPARE(screen.Label6[slot]->text(), QString("list"));
        }
        QCOMPARE(centre(2), centre(4));

        // Album 10 on the next page: its song looked into and its picture decoded ahead.
        screen.songCovers().waitForFindingAhead();
        screen.coverCache().waitForDecodingAhead();
        const std::optional<PictureSource> ahead = screen.songCovers().picture(10);
        QVERIFY(ahead);
        QCOMPARE(ahead->path, t_.drives->native("c:\\a10\\1.mp3"));
        QVERIFY(screen.coverCache().cached(*ahead, screen.coverBox()));
        screen.HScroll1->setValue(2);
        QVERIFY(near(centre(0), Qt::blue));
        QVERIFY(!screen.Label6[0]->isVisible());
    }

    void theScrollGuard() {
        JukeboxWindow& screen = reloaded(20);
        // First reload after start-up: its own move from 0 to 1 was the swallowed change.
        QVERIFY(!screen.state.ScrollGuardPending);
        QCOMPARE(screen.HScroll1->value(), 1);

        // A reload that leaves the bar at 1 changes nothing on it: the user's next press is
        // swallowed and only the one after it turns the page.
        QTest::mouseClick(t_.app->player().Command5, Qt::LeftButton);
        QVERIFY(screen.state.ScrollGuardPending);
        screen.HScroll1->setValue(2);
        QCOMPARE(screen.state.CurrentPage, 1);
        screen.HScroll1->setValue(3);
        QCOMPARE(screen.state.CurrentPage, 3);

        // Once the Minimize label has been clicked, every change is handled, a reload's too.
        screen.state.ScrollGuardArmed = false;
        QTest::mouseClick(t_.app->player().Command5, Qt::LeftButton);
        QCOMPARE(screen.HScroll1->value(), 1);
        QCOMPARE(screen.state.CurrentPage, 1);
        screen.HScroll1->setValue(2);
        QCOMPARE(screen.state.CurrentPage, 2);
    }

    void openingAnAlbumShowsItsSongs() {
        JukeboxWindow& screen = reloaded(3);
        QTest::mouseClick(screen.Image1[1], Qt::LeftButton);
        QVERIFY(screen.List1->isVisible() && screen.Command2->isVisible());
        QVERIFY(screen.Shape1[1]->isVisible() && !screen.Shape1[0]->isVisible());
        QVERIFY(!screen.Label3->isVisible() && !screen.MediaPlayer1->isVisible());
        QCOMPARE(screen.List1->count(), 2);
        QCOMPARE(screen.List1->item(1)->text(), QString(" Song 2 of 2"));
        QCOMPARE(screen.state.SelectedAlbum, 2);
        QVERIFY(screen.Timer2.isActive());
        QVERIFY(screen.state.UserActive);

        // The title opens the same Album; a second click refills the list.
        QTest::mouseClick(screen.Label6[2], Qt::LeftButton);
        QCOMPARE(screen.state.SelectedAlbum, 3);
        QCOMPARE(screen.List1->count(), 3);
        QVERIFY(screen.Shape1[2]->isVisible() && !screen.Shape1[1]->isVisible());

        // An empty slot: the pick is noted, nothing changes on the screen.
        QTest::mouseClick(screen.Image1[5], Qt::LeftButton);
        QCOMPARE(screen.state.SelectedSlot, 5);
        QCOMPARE(screen.state.SelectedAlbum, 6);
        QCOMPARE(screen.List1->count(), 3);
        QVERIFY(screen.Shape1[2]->isVisible());

        // Back returns to the queue.
        QTest::mouseClick(screen.Command2, Qt::LeftButton);
        QVERIFY(!screen.List1->isVisible() && screen.Label3->isVisible());
        QVERIFY(!screen.Shape1[2]->isVisible());

        // In the simulator mode a right-button click opens the Album like a left one.
        QTest::mouseClick(screen.Image1[0], Qt::RightButton);
        QVERIFY(screen.List1->isVisible());
        QCOMPARE(screen.state.SelectedAlbum, 1);
    }

    void aRightClickInTheMiniPlayerModeQueuesTheWholeAlbum() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(12);
        screen.HScroll1->setValue(2);                          // albums 10 to 12
        QTest::mouseClick(screen.Image1[2], Qt::RightButton);  // album 12: twelve songs
        QCOMPARE(screen.queue.QueueLast(), 11);
        QVERIFY(!screen.List1->isVisible());  // the click after the press opened nothing
        QCOMPARE(screen.state.AlbumClickState, QString(kNoWholeAlbumPress));
        QVERIFY(screen.state.PlaybackStarted);
        // A title line keeps the blank after its dash, and a queued title gets one more.
        QCOMPARE(screen.queue.QueueTitles(0), QString("  Song 1 of 12"));
        QCOMPARE(screen.queue.QueuePaths(11), QString("c:\\song12.mp3"));
        QCOMPARE(screen.queue.QueueTitles(5), QString("  Song 6 of 12"));
        QVERIFY(screen.Label2[5]->isVisible());
        // On the screen every title starts at its first letter.
        QCOMPARE(screen.Label2[5]->text(), QString("Song 6 of 12"));

        QTest::mouseClick(screen.Image1[1], Qt::RightButton);  // album 11: 23 songs
        screen.HScroll1->setValue(1);
        QTest::mouseClick(screen.Image1[6], Qt::RightButton);  // album 7: 30 songs queued now
        QCOMPARE(screen.queue.QueueLast(), 29);
        screen.HScroll1->setValue(2);
        QTest::mouseClick(screen.Image1[2], Qt::RightButton);  // three fit, nine are dropped
        QCOMPARE(screen.queue.QueueLast(), 32);
        QCOMPARE(screen.queue.QueueTitles(32), QString("  Song 3 of 12"));
    }

    void reloadPutsAPlayingScreenBack() {
        JukeboxWindow& screen = reloaded(12);
        screen.HScroll1->setValue(2);
        QTest::mouseClick(screen.Image1[1], Qt::LeftButton);  // album 11
        screen.List1->setCurrentRow(0);
        QTest::mouseClick(screen.List1->viewport(), Qt::LeftButton, {},
                          screen.List1->visualItemRect(screen.List1->item(3)).center());
        QCOMPARE(screen.queue.QueueLast(), 0);
        QVERIFY(screen.state.PlaybackStarted);
        QCOMPARE(screen.queue.QueueTitles(0), QString("  Song 4 of 11"));
        QVERIFY(!screen.List1->isVisible());  // ticking closes the list

        QTest::mouseClick(t_.app->player().Command5, Qt::LeftButton);
        QCOMPARE(screen.queue.QueueLast(), -1);
        QVERIFY(!screen.state.PlaybackStarted);
        QCOMPARE(screen.state.StreamStarted, QString(kStreamNotStarted));
        QCOMPARE(screen.state.CurrentPage, 1);
        QCOMPARE(screen.state.MarqueeText,
                 QString::fromUtf8("Platterix %1  \u00B7  Platterix %1  \u00B7  ").arg(PLATTERIX_VERSION));
        QVERIFY(screen.Label1->text().isEmpty());
        for (QLabel* label : screen.Label2) QVERIFY(label->isHidden() && label->text().isEmpty());
        QVERIFY(screen.Timer1.isActive() && !screen.Timer5.isActive());
        QCOMPARE(screen.Label6[0]->text(), QString("album01"));
    }

    void queueTitlesStartAtTheirFirstLetter() {
        // An extended-M3U title and a plain list's title (from the file name) are queued with
        // different blanks in front; on the screen both start at the same place.
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(2);
        t_.drives->writeFile("c:\\m\\album02.m3u", "plain song.mp3\r\n");
        QTest::mouseClick(t_.app->player().Command5, Qt::LeftButton);
        for (int slot : {0, 1, 0}) QTest::mouseClick(screen.Image1[slot], Qt::RightButton);
        QCOMPARE(screen.queue.QueueLast(), 2);
        QVERIFY(screen.queue.QueueTitles(1).startsWith(' '));
        QVERIFY(screen.queue.QueueTitles(2).startsWith("  "));
        QCOMPARE(screen.Label2[2]->text(), QString("Song 1 of 1"));
        QVERIFY2(!screen.Label2[1]->text().isEmpty() && !screen.Label2[1]->text().startsWith(' '),
                 qPrintable(screen.Label2[1]->text()));
        QCOMPARE(screen.Label2[1]->x(), screen.Label2[2]->x());
    }

    void theTaskbarCaptionBlinksEmpty() {
        JukeboxWindow& screen = reloaded(2);
        screen.queue.replaceWith(QStringLiteral("  Short"), QString(), 0);
        screen.state.MarqueeText = QStringLiteral("  Short");
        QStringList captions;
        for (int tick = 0; tick < 4; ++tick) {
            Timer1_Timer(screen.state, screen.queue, screen);
            captions.append(t_.app->proxy().windowTitle());
        }
        // Shown for three ticks, then a caption with nothing to read (never the program's name).
        QCOMPARE(captions.count(" Short"), 3);
        QCOMPARE(captions.last(), QString(" "));
    }

    void touchPicksTurnsAndTicks() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = reloaded(12);
        screen.state.ScreenReady = kScreenReleased;
        screen.comeForward();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // One device for the whole run: Qt keeps devices registered until the end.
        static QPointingDevice* const finger = QTest::createTouchDevice();
        const auto centreOf = [&](QWidget* w) { return w->mapTo(&screen, w->rect().center()); };
        // Each touch has a number of its own, as touch screens give them.

        // A tap on a cover opens the Album, a tap on a song row ticks it.
        const QPoint cover = centreOf(screen.Image1[2]);
        QTest::touchEvent(&screen, finger).press(1, cover);
        QTest::touchEvent(&screen, finger).release(1, cover);
        QVERIFY(screen.List1->isVisible());
        QCOMPARE(screen.state.SelectedAlbum, 3);
        const QPoint row = screen.List1->viewport()->mapTo(
            &screen, screen.List1->visualItemRect(screen.List1->item(1)).center());
        QSignalSpy ticked(screen.List1, &SongListView::ticked);
        QTest::touchEvent(&screen, finger).press(2, row);
        QTest::touchEvent(&screen, finger).release(2, row);
        QCOMPARE(ticked.count(), 1);
        QCOMPARE(ticked.at(0).at(0).toInt(), 1);
        QVERIFY(screen.state.PlaybackStarted);
        QVERIFY(!screen.List1->isVisible());  // ticking closes the list

        // A long press queues the whole Album, as a right click does, and opens nothing. (The
        // songs are no real files and end at once, so the queue itself moves on.)
        const QPoint second = centreOf(screen.Image1[1]);
        QTest::touchEvent(&screen, finger).press(3, second);
        QTest::qWait(int(TouchThresholds().longPressMs) / 2);
        QCOMPARE(screen.state.SelectedAlbum, 3);  // not yet
        QTRY_COMPARE(screen.state.SelectedAlbum, 2);  // picked while the finger is still down
        QCOMPARE(screen.state.AlbumClickState, QString(kNoWholeAlbumPress));
        QCOMPARE(screen.List1->count(), 2);
        QTest::touchEvent(&screen, finger).release(3, second);
        QVERIFY(!screen.List1->isVisible());
        QVERIFY(!screen.Shape1[1]->isVisible());
        // In the simulator mode the same press opens the Album, as a right click does there.
        t_.app->player().juk->trigger();
        QTest::touchEvent(&screen, finger).press(4, second);
        QTRY_VERIFY(screen.List1->isVisible() && screen.Shape1[1]->isVisible());
        QTest::touchEvent(&screen, finger).release(4, second);
        QVERIFY(screen.List1->isVisible());

        // A sideways swipe across the wall turns the page; the other way turns it back.
        const QPoint from = centreOf(screen.Image1[5]);
        const QPoint to = centreOf(screen.Image1[3]);
        QTest::touchEvent(&screen, finger).press(5, from);
        QTest::touchEvent(&screen, finger).move(5, (from + to) / 2);
        QTest::touchEvent(&screen, finger).release(5, to);
        QCOMPARE(screen.state.CurrentPage, 2);
        QTest::touchEvent(&screen, finger).press(6, to);
        QTest::touchEvent(&screen, finger).release(6, from);
        QCOMPARE(screen.state.CurrentPage, 1);
        QCOMPARE(screen.state.SelectedAlbum, 2);  // swipes pick nothing
    }

    void theFourTimersHaveTheirIntervalsAndHandlers() {
        JukeboxWindow& screen = reloaded(2);
        // What each timer's handler moves: the marquee, or one of the tick counters.
        const auto snapshot = [&screen] {
            const ScreenState& s = screen.state;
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
