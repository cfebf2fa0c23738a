// The jukebox screen on displays of many shapes (see CMakeLists.txt): pictures keep their
// proportions, and the parts a visitor reads and touches keep usable sizes.
#include "jukebox_fixture.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"

#include "jukebox_screen/song_list_view.h"
#include "jukebox_screen/venue_screen.h"
#include "platform/media_player.h"
#include "platform/mini_player_controls.h"
#include "platform/mini_player_layout.h"
#include "platform/physical_size.h"
#include "support/jukebox_elements.h"
#include "venue/credit_file.h"
#include "venue/credit_rules.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include <cmath>

using namespace platterix;
using namespace platterix::testing;

namespace {

// True when `shown` has the proportions of `picture` to within the rounding of one pixel.
bool sameProportions(const QSize& shown, const QSize& picture) {
    const qint64 cross = qint64(shown.width()) * picture.height() -
                         qint64(shown.height()) * picture.width();
    return std::abs(cross) <= std::max(picture.width(), picture.height());
}

bool isCyan(QRgb pixel) {
    return qRed(pixel) < 60 && qGreen(pixel) > 100 && qBlue(pixel) > 100;
}

}  // namespace

class JukeboxSizesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { t_.reset(); }
    void cleanup() { t_.clear(); }

    void coversKeepTheirProportions() {
        // Wide, tall and 4:3 pictures, one large enough to be decoded smaller; album 3 has none
        // and shows the square default cover.
        const QMap<int, QSize> pictures = {
            {1, QSize(1500, 500)}, {2, QSize(100, 300)}, {4, QSize(640, 480)}};
        JukeboxWindow& screen = testing::ReloadedJukebox(t_, 4, pictures);
        for (int slot = 0; slot < 4; ++slot) {
            const CoverElement& cover = *Image1(screen, slot);
            QVERIFY(cover.hasPicture());
            const QRect cell = cover.rect();
            const QRect shown = cover.pictureRect();
            const QSize original = pictures.value(slot + 1, QSize(170, 170));
            QVERIFY2(sameProportions(shown.size(), original),
                     qPrintable(QString("slot %1 shown %2x%3").arg(slot).arg(shown.width()).arg(
                         shown.height())));
            // Fitted: inside the cell, touching two opposite sides, centred between the others.
            QVERIFY(cell.contains(shown));
            QVERIFY(shown.width() == cell.width() || shown.height() == cell.height());
            QVERIFY(std::abs(shown.left() - (cell.right() - shown.right())) <= 1);
            QVERIFY(std::abs(shown.top() - (cell.bottom() - shown.bottom())) <= 1);
            // Decoded no larger than it is shown, in its own proportions.
            if (pictures.contains(slot + 1)) {
                QVERIFY(cover.picture().width() <= cell.width());
                QVERIFY(cover.picture().height() <= cell.height());
            }
            QVERIFY(sameProportions(cover.picture().size(), original));
        }
        QVERIFY(Image1(screen, 0)->picture().width() < 1500);

        // On the screen: the picture where it is drawn, the cell's background around it.
        for (int slot : {0, 1}) {
            const QImage drawn = Image1(screen, slot)->grab().toImage();
            const QRect shown = Image1(screen, slot)->pictureRect();
            QVERIFY(isCyan(drawn.pixel(shown.center())));
            const QPoint outside = slot == 0 ? QPoint(shown.center().x(), shown.top() / 2)
                                             : QPoint(shown.left() / 2, shown.center().y());
            if (shown.top() > 2 || shown.left() > 2) QVERIFY(!isCyan(drawn.pixel(outside)));
        }
    }

    void pageBarBackButtonAndLogoAreReadableAndTouchable() {
        JukeboxWindow& screen = shown(testing::ReloadedJukebox(t_, 12));
        const int finger = fingerWidth(screen);

        // The page bar's buttons are a finger wide and show arrows.
        PageScrollBar& bar = *HScroll1(screen);
        QVERIFY(bar.previousButton().width() >= finger && bar.nextButton().width() >= finger);
        QCOMPARE(bar.value(), 1);
        const QImage drawn = bar.grab().toImage();
        QVERIFY(isArrowYellow(drawn.pixel(bar.nextButton().center())));      // can turn on
        QVERIFY(!isArrowYellow(drawn.pixel(bar.previousButton().center())));  // first page
        QVERIFY(!isArrowYellow(drawn.pixel(bar.nextButton().topLeft() + QPoint(2, 2))));

        // The Back button sits below the song list, in the screen's dark colours.
        QTest::mouseClick(Image1(screen, 3), Qt::LeftButton);
        QVERIFY(List1(screen)->isVisible() && Command2(screen)->isVisible());
        QVERIFY(List1(screen)->geometry().bottom() < Command2(screen)->geometry().top());
        const QImage back = Command2(screen)->grab().toImage();
        QVERIFY(qGray(back.pixel(Command2(screen)->width() / 2, 2)) < 80);
        QVERIFY(Command2(screen)->fontInfo().pixelSize() >= kMinimumTextPixels);

        // The logo's letters (and their shadow) run along the picture strip and stay between
        // the title strip's rules; they fill it, not a corner of it.
        const QRect pictureStrip = Image2(screen)->geometry();
        const int ruleTop = Named<LineElement>(screen, QStringLiteral("Line7"))->geometry().bottom();
        const int ruleBottom = Named<LineElement>(screen, QStringLiteral("Line6(0)"))->geometry().top();
        const QRect strip(pictureStrip.left(), ruleTop, pictureStrip.width(), ruleBottom - ruleTop + 1);
        const QLabel* logo = Label17(screen, 0);
        const int logoWidth = logo->fontMetrics().horizontalAdvance(logo->text());
        QVERIFY2(logoWidth >= strip.width() * 3 / 4 ||
                     logo->fontMetrics().tightBoundingRect(logo->text()).height() >= strip.height() * 2 / 3,
                 qPrintable(QString("a logo %1 wide in a strip of %2 by %3").arg(logoWidth).arg(strip.width()).arg(strip.height())));
        for (int i = 0; i < 2; ++i) {
            const QLabel* logo = Label17(screen, i);
            const QFontMetrics m = logo->fontMetrics();
            const QRect ink = m.tightBoundingRect(logo->text())
                                  .translated(logo->pos() + QPoint(0, m.ascent()));
            const int inkRight = logo->x() + m.horizontalAdvance(logo->text());
            QVERIFY2(inkRight <= strip.right() + 1,
                     qPrintable(QString("%1 > %2").arg(inkRight).arg(strip.right())));
            QVERIFY2(ink.top() >= strip.top() - 1 && ink.bottom() <= strip.bottom() + 1,
                     qPrintable(QString("letters %1..%2, strip %3..%4")
                                    .arg(ink.top()).arg(ink.bottom())
                                    .arg(strip.top()).arg(strip.bottom())));
        }

        // The song list's tick boxes are as high as its letters.
        QVERIFY(List1(screen)->tickBoxSize() >= List1(screen)->fontMetrics().height() * 4 / 5);
    }

    void framesHugTheDrawnCover() {
        // Wide, tall and square pictures and the default cover, on every row.
        const QMap<int, QSize> pictures = {{1, QSize(1500, 500)}, {2, QSize(100, 300)}, {4, QSize(640, 640)},
                                           {6, QSize(300, 200)},   {7, QSize(300, 100)}, {9, QSize(200, 600)}};
        JukeboxWindow& screen = shown(testing::ReloadedJukebox(t_, 9, pictures));
        const QRect bar = HScroll1(screen)->geometry();
        const double scale = std::min(screen.width() / 800.0, screen.height() / 600.0);
        for (int slot = 0; slot < 9; ++slot) {
            const CoverElement& cover = *Image1(screen, slot);
            QVERIFY(cover.hasPicture());
            const QRect drawn = cover.pictureRect().translated(cover.pos());
            const QString where = QString("slot %1, cover %2,%3 %4x%5")
                                      .arg(slot).arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height());

            // The selection frame lies on the cover, a few pixels in from each of its edges.
            QTest::mouseClick(Image1(screen, slot), Qt::LeftButton);
            const FrameElement& selection = *Shape1(screen, slot);
            QVERIFY2(selection.isVisible(), qPrintable(where));
            const QRect frame = selection.geometry();
            const int most = int(std::ceil(5 * scale)) + 1;
            QVERIFY2(drawn.contains(frame), qPrintable(where));
            for (int gap : {frame.left() - drawn.left(), drawn.right() - frame.right(), frame.top() - drawn.top(),
                            drawn.bottom() - frame.bottom()}) {
                QVERIFY2(gap <= most, qPrintable(where + QString(": a gap of %1").arg(gap)));
            }
            // A title written over a default cover lies inside the frame, which crosses none of
            // its letters.
            const QLabel* title = Label6(screen, slot);
            if (title->isVisible()) {
                const int pen = selection.borderWidth();
                QVERIFY2(frame.adjusted(pen, pen, -pen, -pen).contains(title->geometry()),
                         qPrintable(where + QString(", title at %1,%2 %3x%4")
                                                .arg(title->x()).arg(title->y())
                                                .arg(title->width()).arg(title->height())));
            }
            QTest::mouseClick(Command2(screen), Qt::LeftButton);

            // The playing frame runs just outside the cover: off the picture, close to it, on the
            // screen and clear of the page bar.
            screen.placePlayingFrame(slot);
            const SlotFrame& segments = SlotFrames()[std::size_t(slot)];
            const int reach = int(std::ceil(3 * scale)) + Line5(screen, 0)->lineWidth() + 2;
            for (int segment : {segments.top, segments.bottom, segments.left, segments.right}) {
                const QRect pen = Line5(screen, segment)->geometry();
                const QString what = where + QString(", segment %1 at %2,%3 %4x%5")
                                                 .arg(segment).arg(pen.x()).arg(pen.y()).arg(pen.width()).arg(pen.height());
                QVERIFY2(!pen.intersects(drawn), qPrintable(what));
                QVERIFY2(drawn.adjusted(-reach, -reach, reach, reach).contains(pen), qPrintable(what));
                QVERIFY2(!pen.intersects(bar), qPrintable(what));
                QVERIFY2(screen.rect().contains(pen), qPrintable(what));
            }
        }
    }

    void noTextIsClipped() {
        // Titles over default covers, the now-playing heading and the queue's lines, with
        // accents above and descenders below.
        JukeboxWindow& screen = shown(testing::ReloadedJukebox(t_, 3));
        const QString text = QString::fromUtf8("Ångström gjpqy Ég");
        screen.setNowPlayingCaption(text);
        screen.setNowPlayingVisible(true);
        for (int slot = 0; slot < 3; ++slot) {
            screen.setTitle(slot, text);
            screen.setTitleVisible(slot, true);
        }
        screen.ShowQueueView();
        screen.setQueueLabel(1, text);
        for (const QLabel* label : screen.findChildren<QLabel*>()) {
            // Labels of words (the Minimize label's "_" is a sign drawn to its box).
            if (!label->isVisibleTo(&screen) || !label->text().contains(QRegularExpression("\\p{L}"))) continue;
            const QRect room = label->contentsRect();
            const QFontMetrics m = label->fontMetrics();
            int top = 0;
            int bottom = 0;
            if (label->wordWrap()) {
                bottom = label->heightForWidth(label->width()) - (label->height() - room.height()) - 1;
            } else {
                // One line, placed in its room as the label aligns it: where its letters' ink falls.
                const Qt::Alignment align = label->alignment();
                const int lineTop = align & Qt::AlignTop ? 0
                                    : align & Qt::AlignBottom ? room.height() - m.height()
                                                              : (room.height() - m.height()) / 2;
                const QRect ink = m.tightBoundingRect(label->text());
                top = lineTop + m.ascent() + ink.top();
                bottom = lineTop + m.ascent() + ink.bottom();
            }
            QVERIFY2(top >= 0 && bottom < room.height(),
                     qPrintable(QString("%1 \"%2\": letters from %3 to %4 in %5 px")
                                    .arg(label->objectName(), label->text()).arg(top).arg(bottom).arg(room.height())));
        }
    }

    void theMiniPlayerIsReadableAndTouchable() {
        t_.drives->writeFile("c:\\Platterix.ini", "[Mode]\r\nOff\r\n");
        JukeboxWindow& screen = shown(testing::ReloadedJukebox(t_, 3));
        const int finger = fingerWidth(screen);
        QWidget& player = *MediaPlayer1(screen);
        QVERIFY(player.isVisible());
        QVERIFY(screen.rect().contains(player.geometry()));
        // Grown towards the middle of the screen when needed, its corner where it was.
        const QRect designed = LayOutJukeboxRect(screen);
        QCOMPARE(player.geometry().right(), designed.right());
        QCOMPARE(player.geometry().bottom(), designed.bottom());
        QCOMPARE(screen.savedLayout().SavedMediaWidth, float(player.width()));

        auto* playPause = player.findChild<PlayPauseButton*>();
        QVERIFY(playPause);
        QVERIFY(playPause->width() >= finger && playPause->height() >= finger);
        for (MiniSlider* slider : player.findChildren<MiniSlider*>()) {
            if (slider->x() > playPause->x()) QVERIFY(slider->width() >= finger);  // volume
        }
        const MiniPlayerGeometry g = miniPlayerGeometry(player.size(), minimums(screen));
        QVERIFY(g.fontPixelSize >= kMinimumTextPixels);
        QFont text = player.font();
        text.setPixelSize(kMinimumTextPixels);
        QVERIFY(g.time.width() >= QFontMetrics(text).horizontalAdvance("59:59/59:59"));
        QVERIFY(g.display.height() >= kMinimumTextPixels);
        QCOMPARE(playPause->geometry(), g.playPause);
    }

    // The guests' credits in the title strip, with the widest balance and the longest refusal:
    // shown whole, clear of every other element.
    void theCreditBoxFitsTheTitleStrip() {
        CreditRecord record;
        record.credits.balance = kMaxCredits;
        record.counters.since = QDate(2026, 1, 1);
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/platterix";
        QVERIFY(QDir().mkpath(data));
        QFile file(data + "/credits.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(CreditRecordBytes(record));
        file.close();
        QDir().mkpath(QFileInfo(t_.drives->configFile()).path());
        QFile config(t_.drives->configFile());
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("credits/enabled=true\n");
        config.close();

        JukeboxWindow& screen = shown(testing::ReloadedJukebox(t_, 12));
        const auto* credits = Named<QLabel>(screen, "Credits");
        QCOMPARE(screen.venue().creditsShown(), CreditsText(kMaxCredits));
        creditsFit(screen, *credits);
        screen.venue().sayInsertCoin(kMaxAlbumPrice, /*wholeAlbum=*/true);
        QCOMPARE(screen.venue().creditsShown(), InsertCoinText(kMaxAlbumPrice, true));
        creditsFit(screen, *credits);
    }

private:
    static void creditsFit(const JukeboxWindow& screen, const QLabel& credits) {
        const QRect box = credits.geometry();
        QVERIFY(credits.isVisible());
        QVERIFY(screen.rect().contains(box));
        // In the title strip, above the album wall.
        QVERIFY(box.bottom() < Image1(screen, 0)->geometry().top());
        // The letters fit the box (the longest refusal made smaller to fit).
        const QFontMetrics metrics(credits.font());
        const QString text = credits.text();
        QVERIFY2(metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height(),
                 qPrintable(QString("'%1' needs %2x%3, has %4x%5")
                                .arg(text).arg(metrics.horizontalAdvance(text)).arg(metrics.height())
                                .arg(box.width()).arg(box.height())));
        // Nothing else shown there: the logo, the search, the Minimize label, the lines.
        for (const QWidget* other : screen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == &credits || !other->isVisible()) continue;
            QVERIFY2(!other->geometry().intersects(box),
                     qPrintable(QString("%1 (%2) over the credits")
                                    .arg(other->objectName(), other->metaObject()->className())));
        }
    }

    static JukeboxWindow& shown(JukeboxWindow& screen) {
        screen.releaseScreen();
        screen.comeForward();
        return screen;
    }
    static MiniPlayerMinimums minimums(const JukeboxWindow& screen) {
        const QScreen* display = screen.screen();
        return TouchMinimums(display->physicalDotsPerInch(), display->devicePixelRatio());
    }
    static int fingerWidth(const JukeboxWindow& screen) { return minimums(screen).buttonSide; }
    static bool isArrowYellow(QRgb pixel) {
        return qRed(pixel) > 200 && qGreen(pixel) > 170 && qBlue(pixel) < 140;
    }
    static QRect LayOutJukeboxRect(const JukeboxWindow& screen) {
        const QRect display = screen.screen()->geometry();
        const JukeboxLayout layout = LayOutJukeboxScreen(
            {float(display.width()), float(display.height()), twips::WorkArea(), true, true});
        const auto r = [](float v) { return int(std::lround(v)); };
        return QRect(r(layout.MediaPlayer1.left), r(*layout.MediaPlayer1.top),
                     r(layout.MediaPlayer1.width), r(*layout.MediaPlayer1.height));
    }

    testing::AppUnderTest t_;
};

QTEST_MAIN(JukeboxSizesTest)
#include "jukebox_sizes_test.moc"
