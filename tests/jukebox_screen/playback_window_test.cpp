#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/song_list_view.h"
#include "platform/mpv_media_player.h"
#include "support/app_under_test.h"

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace platterix;

// Real songs, made by sox at test time, played through the real player with the null audio
// output (songs end in milliseconds).
class PlaybackWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        t_.reset();
        for (const char* name : {"one.wav", "two.flac", "three.ogg"}) {
            const QString path = t_.drives->native(QString("c:\\m\\") + name);
            t_.drives->makeFolder("c:\\m");
            QVERIFY2(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", path, "synth", "0.3", "sine", "440"}) == 0,
                     "sox could not make a song");
        }
        t_.drives->writeFile("c:\\m\\album.m3u",
                             "#EXTM3U\r\n#EXTINF:1,A - One\r\none.wav\r\n#EXTINF:1,A - Gone\r\ngone.mp3\r\n"
                             "#EXTINF:1,A - Two\r\ntwo.flac\r\n#EXTINF:1,A - Three\r\nthree.ogg\r\n");
        t_.drives->writeFile("c:\\Platterix.ini", "[Songs]\r\r\n" + MakeEntry("album.m3u", "c:\\m\\").toUtf8() + "\r\r\n");
        PlatterixApp& app = t_.start();
        QTest::mouseClick(app.player().Command5, Qt::LeftButton);
        screen_ = &app.screen();
        // Every song that starts, by its path.
        connect(screen_->MediaPlayer1, &MediaPlayer::newStream, this,
                [this] { started_.append(screen_->queue.QueuePaths[0]); });
    }
    void cleanup() {
        started_.clear();
        screen_ = nullptr;
        t_.clear();
    }

    void queuedSongsPlayInOrderAndAMissingOneIsSkipped() {
        tick(1);  // "Gone": no such file
        tick(0);  // "One"
        tick(2);  // "Two"
        QTRY_VERIFY_WITH_TIMEOUT(started_.size() >= 2, 20000);
        QCOMPARE(started_.mid(0, 2), QStringList({"c:\\m\\one.wav", "c:\\m\\two.flac"}));
        QCOMPARE(screen_->state.StreamStarted, QString("4"));
    }

    void aDryQueueGoesOnWithRandomSongs() {
        tick(3);  // "Three", then the queue is dry
        QTRY_VERIFY_WITH_TIMEOUT(started_.size() >= 4, 20000);
        QCOMPARE(started_.first(), QString("c:\\m\\three.ogg"));
        for (const QString& path : started_.mid(1)) {
            QVERIFY2(QStringList({"c:\\m\\one.wav", "c:\\m\\two.flac", "c:\\m\\three.ogg"}).contains(path),
                     qPrintable(path));
        }
        QVERIFY(screen_->Timer5.isActive());
    }

    void reloadStopsPlayback() {
        tick(0);
        QTRY_VERIFY_WITH_TIMEOUT(!started_.isEmpty(), 20000);
        QTest::mouseClick(t_.app->player().Command5, Qt::LeftButton);
        auto* player = static_cast<MpvMediaPlayer*>(screen_->MediaPlayer1);
        QTRY_VERIFY_WITH_TIMEOUT(player->isIdle(), 20000);
        const qsizetype after = started_.size();
        QTest::qWait(300);
        QCOMPARE(started_.size(), after);  // nothing starts by itself after a reload
        QCOMPARE(screen_->state.QueueLast, -1);
        QVERIFY(!screen_->state.PlaybackStarted);
    }

private:
    // Opens the album and ticks song `row` of its list, as a visitor does.
    void tick(int row) {
        QTest::mouseClick(screen_->Image1[0], Qt::LeftButton);
        QVERIFY(screen_->List1->isVisible());
        const QRect line = screen_->List1->visualItemRect(screen_->List1->item(row));
        QTest::mouseClick(screen_->List1->viewport(), Qt::LeftButton, {}, line.center());
    }

    testing::AppUnderTest t_;
    JukeboxWindow* screen_ = nullptr;
    QStringList started_;
};

QTEST_MAIN(PlaybackWindowTest)
#include "playback_window_test.moc"
