#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/screen_timers.h"
#include "jukebox_screen/song_list_view.h"
#include "platform/media_player.h"
#include "startup/taskbar_proxy.h"
#include "support/app_under_test.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"
#include "support/tone.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

using namespace platterix;
using namespace platterix::testing;

namespace {

constexpr int kWaitMs = 20000;  // an upper bound for a slow machine, not a speed goal

// Tells whether a file has been opened since the watch began: a picture that rich text loads
// shows here even where nothing of it is drawn.
class OpenWatch {
public:
    explicit OpenWatch(const QString& nativePath) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) {
            watch_ = inotify_add_watch(fd_, QFile::encodeName(nativePath).constData(), IN_OPEN);
        }
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool works() const { return fd_ >= 0 && watch_ >= 0; }
    bool opened() {
        alignas(inotify_event) char events[4096];
        if (::read(fd_, events, sizeof events) > 0) seen_ = true;
        return seen_;
    }

private:
    int fd_;
    int watch_ = -1;
    bool seen_ = false;
};

// The sockets this process holds, by their inode ("socket:[1234]").
QSet<QString> openSockets() {
    QSet<QString> sockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char target[256];
        const QByteArray link = QFile::encodeName(fds.filePath(name));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0) continue;
        const QString text = QString::fromLatin1(target, n);
        if (text.startsWith(QLatin1String("socket:"))) sockets.insert(text);
    }
    return sockets;
}

// What a tooltip shows: Qt renders a tooltip as rich text whenever it looks like markup.
QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Pixels of a pure colour family in a picture: red text or a magenta picture drawn by markup.
int pixelsLike(const QImage& image, bool magenta) {
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            const bool redFamily = c.red() > 180 && c.green() < 70;
            if (redFamily && (magenta ? c.blue() > 180 : c.blue() < 70)) ++count;
        }
    }
    return count;
}

// A label's text is the title itself, or the title cut at the screen's edge with an ellipsis.
bool showsLiterally(const QString& shown, const QString& title) {
    if (shown == title) return true;
    return shown.endsWith(QChar(0x2026)) && shown.size() > 1 && title.startsWith(shown.chopped(1));
}

}  // namespace

// Playlists are written by anyone. Their titles and names must show as they are written and
// load nothing; the songs they name must open nothing but local files.
class UntrustedPlaylistTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        qputenv("PLATTERIX_AUDIO", "null");  // real time: queued songs stay in the queue
        t_.reset();
        t_.drives->makeFolder("c:\\m");
        QVERIFY2(testing::MakeTone(t_.drives->native("c:\\m\\long.wav"), 30, 8000, 1),
                 "sox could not make a song");
        QVERIFY(testing::MakeTone(t_.drives->native("c:\\m\\short.wav"), 0.3, 8000, 1));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        watched_ = t_.drives->native("c:\\m\\w.png");
        pictured_ = t_.drives->native("c:\\m\\p.png");
        QVERIFY(picture.save(watched_) && picture.save(pictured_));

        // The titles after the dash-or-comma cut, in list order.
        titles_ = {"a-<img src=\"" + watched_ + "\">",
                   "<h1><font color=red>big</font></h1>",
                   "<img src=\"" + pictured_ + "\">",
                   "stream",
                   "multicast",
                   "after"};
        const QByteArray sdp =
            "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=Radio\r\n"
            "c=IN IP4 0.0.0.0\r\nt=0 0\r\nm=audio 18096 RTP/AVP 0\r\n";
        QByteArray multicast = sdp;
        multicast.replace("c=IN IP4 0.0.0.0", "c=IN IP4 239.255.42.42/1");
        t_.drives->writeFile("c:\\m\\stream.sdp", sdp);
        t_.drives->writeFile("c:\\m\\multicast.mp3", multicast);
        const QByteArray list =
            "#EXTM3U\r\n"
            "#EXTINF:1,x-" +
            titles_[0].toUtf8() +
            "\r\nlong.wav\r\n"
            "#EXTINF:1," +
            titles_[1].toUtf8() +
            "\r\nlong.wav\r\n"
            "#EXTINF:1,x-" +
            titles_[2].toUtf8() +
            "\r\nlong.wav\r\n"
            "#EXTINF:1,x-stream\r\nstream.sdp\r\n"
            "#EXTINF:1,x-multicast\r\nmulticast.mp3\r\n"
            "#EXTINF:1,x-after\r\nshort.wav\r\n";
        t_.drives->writeFile("c:\\m\\" + kAlbumName + ".m3u", list);
        t_.drives->writeFile(
            "c:\\Platterix.ini",
            "[Songs]\r\r\n" + MakeEntry(kAlbumName + ".m3u", "c:\\m\\").toUtf8() + "\r\r\n");
    }
    void cleanup() {
        screen_ = nullptr;
        started_.clear();
        t_.clear();
    }

    void titlesShowLiterallyAndLoadNothing() {
        // The watch itself must see an open, or it could prove nothing.
        {
            OpenWatch probe(watched_);
            QVERIFY2(probe.works(), "no inotify here");
            QFile(watched_).open(QIODevice::ReadOnly);
            QVERIFY(probe.opened());
        }
        OpenWatch watched(watched_);
        OpenWatch pictured(pictured_);
        start();
        QCOMPARE(Label6(*screen_, 0)->text(), kAlbumName);

        tick(1);  // plays: the now-playing label and the task-bar caption
        tick(0);
        tick(2);
        QTRY_VERIFY_WITH_TIMEOUT(!started_.isEmpty(), kWaitMs);
        QCOMPARE(screen_->playQueue().QueueLast(), 2);
        QTRY_VERIFY(!Label1(*screen_)->text().isEmpty());

        // The queue: the playing song's label (off the screen) and the two waiting. A queued
        // title starts with a blank.
        const QStringList queued = {" " + titles_[1], " " + titles_[0], " " + titles_[2]};
        for (int i = 0; i < 3; ++i) {
            QLabel* label = Label2(*screen_, i);
            QCOMPARE(screen_->playQueue().QueueTitles(i), queued[i]);
            // Shown from its first letter: the queue's blanks stay in the stored title.
            QString shown = queued[i];
            while (shown.startsWith(' ')) shown.remove(0, 1);
            QVERIFY2(showsLiterally(label->text(), shown), qPrintable(label->text()));
            QCOMPARE(shownToolTip(label->toolTip()), shown);
            QToolTip::showText(label->mapToGlobal(QPoint(2, 2)), label->toolTip(), label);
            QCoreApplication::processEvents();
            const QImage drawn = label->grab().toImage();
            QCOMPARE(pixelsLike(drawn, false), 0);
            QCOMPARE(pixelsLike(drawn, true), 0);
            QVERIFY(label->sizeHint().height() < 40);  // no heading, no picture
        }
        QToolTip::hideText();
        // The now-playing label crawls the marquee: a window of it, character for character.
        QCOMPARE(Label1(*screen_)->text(), screen_->screenState().MarqueeText.left(kMarqueeWidth));
        QCOMPARE(pixelsLike(Label1(*screen_)->grab().toImage(), false), 0);

        // The song list of the Album.
        QTest::mouseClick(Image1(*screen_, 0), Qt::LeftButton);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(List1(*screen_)->item(row)->text(), titles_[row]);
        QCOMPARE(pixelsLike(List1(*screen_)->grab().toImage(), true), 0);

        QVERIFY2(!watched.opened(), "a title loaded the picture it names");
        QVERIFY2(!pictured.opened(), "a title loaded the picture it names");

        // No label of either window takes its text as markup, whichever label a change adds
        // (Qt's own tooltip label shows the escaped form checked above).
        for (QWidget* window :
             {static_cast<QWidget*>(screen_), static_cast<QWidget*>(&t_.app->player())}) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->objectName() == u"qtooltip_label") continue;
                QVERIFY2(label->textFormat() == Qt::PlainText,
                         qPrintable(label->objectName() + ": " + label->text()));
            }
        }
    }

    // The task-bar button shows the now-playing text as it is: a caption's "[*]" is Qt's
    // mark for unsaved changes and would vanish.
    void theTaskbarCaptionIsLiteral() {
        start();
        TaskbarProxy& proxy = t_.app->proxy();
        proxy.winId();  // the native window whose title the task bar reads
        const QString caption = QStringLiteral("Song [*] <b>mix</b> [*][*]");
        emit screen_->taskbarCaptionChanged(caption);
        QCOMPARE(proxy.windowHandle()->title(), caption);
    }

    // A song file whose content is an SDP description names network sources: the player
    // opens none of them, ends it like any unplayable song, and the next song starts.
    void songsNamingTheNetworkOpenNoSocket() {
        start();
        const QSet<QString> before = openSockets();
        QSet<QString> seen;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { seen.unite(openSockets()); });
        sampler.start(1);

        tick(3);
        tick(4);
        tick(5);
        QTRY_VERIFY_WITH_TIMEOUT(started_.contains("c:\\m\\short.wav"), kWaitMs);
        seen.unite(openSockets());
        sampler.stop();
        QCOMPARE(started_.first(), QString("c:\\m\\short.wav"));  // neither stream started
        QCOMPARE(seen - before, QSet<QString>());
    }

private:
    void start() {
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        screen_ = &app.screen();
        connect(MediaPlayer1(*screen_), &MediaPlayer::newStream, this,
                [this] { started_.append(screen_->playQueue().QueuePaths(0)); });
    }

    // Opens the Album and ticks song `row` of its list, as a visitor does.
    void tick(int row) {
        QTest::mouseClick(Image1(*screen_, 0), Qt::LeftButton);
        QVERIFY(List1(*screen_)->isVisible());
        const QRect line = List1(*screen_)->visualItemRect(List1(*screen_)->item(row));
        QTest::mouseClick(List1(*screen_)->viewport(), Qt::LeftButton, {}, line.center());
    }

    // A playlist name that is markup too: the Album's title under its default cover.
    const QString kAlbumName = QStringLiteral("<font color=red size=7>BIG");
    testing::AppUnderTest t_;
    JukeboxWindow* screen_ = nullptr;
    QStringList started_;
    QString watched_;
    QString pictured_;
    QStringList titles_;
};

QTEST_MAIN(UntrustedPlaylistTest)
#include "untrusted_playlist_test.moc"
