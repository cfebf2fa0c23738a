#include "support/idle_cpu_limit.h"
#include "catalogue/jukebox_list.h"
#include "collection_window/player_window.h"
#include "jukebox_screen/elements.h"
#include "jukebox_screen/jukebox_window.h"
#include "jukebox_screen/song_list_view.h"
#include "collection_window/sound_menu.h"
#include "platform/mpv_media_player.h"
#include "support/jukebox_elements.h"
#include "support/named_child.h"
#include "support/scoped_audio.h"
#include "support/app_under_test.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <sys/resource.h>

using namespace platterix;
using namespace platterix::testing;

namespace {


// CPU time of this process, all threads (libmpv's too), in seconds.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Share of one core this process used while the event loop ran for `ms`.
double cpuShareOver(int ms) {
    const double before = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;  // not qWait, which wakes every few milliseconds
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return (processCpuSeconds() - before) / (static_cast<double>(clock.elapsed()) / 1000.0);
}

using testing::ScopedAudio;

}  // namespace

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
        QVERIFY(QProcess::execute("sox", QStringList{"-n", "-r", "8000", "-c", "1", t_.drives->native("c:\\m\\long.ogg"),
                                                      "synth", "60", "sine", "440"}) == 0);
        t_.drives->writeFile("c:\\m\\album.m3u",
                             "#EXTM3U\r\n#EXTINF:1,A - One\r\none.wav\r\n#EXTINF:1,A - Gone\r\ngone.mp3\r\n"
                             "#EXTINF:1,A - Two\r\ntwo.flac\r\n#EXTINF:1,A - Three\r\nthree.ogg\r\n"
                             "#EXTINF:60,A - Long\r\nlong.ogg\r\n");
        t_.drives->writeFile("c:\\Platterix.ini", "[Songs]\r\r\n" + MakeEntry("album.m3u", "c:\\m\\").toUtf8() + "\r\r\n");
        startJukebox();
    }
    void cleanup() {
        started_.clear();
        screen_ = nullptr;
        t_.clear();
    }

    // The failing output is the operator's choice of a device that does not exist; the
    // chosen songs wait (under 1 % CPU) and play once a working output is chosen.
    void chosenSongsWaitForAnOutputThatCannotOpen() {
        ScopedAudio chosenDevice("");  // no override: the configured device counts
        writeConfig("sound/output=alsa/nonexistent\n");
        startJukebox();
        auto* player = static_cast<MpvMediaPlayer*>(MediaPlayer1(*screen_));
        tick(0);
        tick(2);
        tick(3);
        OperatorNotices& notices = t_.app->context().notices;
        QTRY_VERIFY_WITH_TIMEOUT(notices.isRaised(NoticeTopic::SoundOutput), 20000);
        QVERIFY2(notices.text(NoticeTopic::SoundOutput).startsWith("No sound output: "),
                 qPrintable(notices.text(NoticeTopic::SoundOutput)));
        auto* notice = Named<QLabel>(t_.app->player(), "NoticeLine");
        QVERIFY(notice->text().contains("No sound output: "));

        const QStringList chosen{"c:\\m\\one.wav", "c:\\m\\two.flac", "c:\\m\\three.ogg"};
        // The first two tries also warm libmpv up, once: the steady state is measured.
        QTRY_VERIFY_WITH_TIMEOUT(player->outputState().failedTries() >= 2, 20000);
        const int triesBefore = player->outputState().failedTries();
        const double downShare = cpuShareOver(10000);
        qInfo("CPU of the whole program while the output is down: %.2f %% over 10 s, %d tries",
              downShare * 100, player->outputState().failedTries());
        QVERIFY2(downShare < platterix::testing::kIdleCpuLimit, qPrintable(QString::number(downShare * 100) + " %"));
        // Kept, not skipped, and tried again every few seconds, not song after song.
        QCOMPARE(screen_->playQueue().QueueLast(), 2);
        for (int i = 0; i < 3; ++i) QCOMPARE(screen_->playQueue().QueuePaths(i), chosen[i]);
        const int tries = player->outputState().failedTries() - triesBefore;
        QVERIFY2(tries >= 1 && tries <= 3, qPrintable(QString::number(tries)));
        QCOMPARE(started_, QStringList{chosen[0]});

        Named<SoundMenu>(t_.app->player(), "soundMenu")->chooseOutput("null");
        QTRY_VERIFY_WITH_TIMEOUT(started_.size() >= 3, 20000);
        QCOMPARE(started_.mid(0, 3), chosen);
        QVERIFY(!notices.isRaised(NoticeTopic::SoundOutput));
        QVERIFY(!notice->text().contains("No sound output"));
        QCOMPARE(ProgramConfig().value("sound/output"), QString("null"));
    }

    // No control of the small player on screen: it never stays paused or silent.
    void leavingTheMiniPlayerPlaysOnAtTheOperatorsVolume() {
        ScopedAudio realTime("null");
        t_.app->player().pl_Click();
        startJukebox();
        auto* player = static_cast<MpvMediaPlayer*>(MediaPlayer1(*screen_));
        tick(4);  // "Long"
        QTRY_VERIFY_WITH_TIMEOUT(!started_.isEmpty(), 20000);
        QVERIFY(player->isVisible());
        auto* playPause = player->findChild<QAbstractButton*>("playPause");
        QVERIFY(playPause);

        playPause->click();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPaused(), 5000);
        player->setVolume(40);
        player->setVolume(0);
        t_.app->player().juk_Click();  // Simulator: the small player leaves the screen
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPaused(), 5000);
        QCOMPARE(player->volume(), 40);

        // Back in the mini player: paused, then hidden by an open song list.
        t_.app->player().pl_Click();
        QVERIFY(player->isVisible());
        playPause->click();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPaused(), 5000);
        QTest::mouseClick(Image1(*screen_, 0), Qt::LeftButton);
        QVERIFY(!player->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPaused(), 5000);
        QCOMPARE(screen_->playQueue().QueueLast(), 0);  // the same song plays on
    }

    void soundChoicesSurviveARestart() {
        SoundMenu& menu = *Named<SoundMenu>(t_.app->player(), "soundMenu");
        QVERIFY(!menu.evenLoudnessItem()->isChecked());  // off at first
        menu.chooseOutput("null");
        menu.evenLoudnessItem()->trigger();
        startJukebox();  // a new run on the same files

        SoundMenu& again = *Named<SoundMenu>(t_.app->player(), "soundMenu");
        QVERIFY(again.evenLoudnessItem()->isChecked());
        again.fillOutputs();
        QStringList ticked;
        for (QAction* item : again.outputMenu()->actions()) {
            if (item->isChecked()) ticked << item->data().toString();
        }
        QCOMPARE(ticked, QStringList{"null"});
        auto* player = static_cast<MpvMediaPlayer*>(MediaPlayer1(*screen_));
        QCOMPARE(player->soundOutput(), QString("null"));
        QVERIFY(player->evenLoudness());
        tick(0);
        QTRY_VERIFY_WITH_TIMEOUT(!started_.isEmpty(), 20000);
        QVERIFY2(player->audioFilter().contains("dynaudnorm"), qPrintable(player->audioFilter()));
    }

    void queuedSongsPlayInOrderAndAMissingOneIsSkipped() {
        tick(1);  // "Gone": no such file
        tick(0);  // "One"
        tick(2);  // "Two"
        QTRY_VERIFY_WITH_TIMEOUT(started_.size() >= 2, 20000);
        QCOMPARE(started_.mid(0, 2), QStringList({"c:\\m\\one.wav", "c:\\m\\two.flac"}));
        QCOMPARE(screen_->screenState().StreamStarted, QString(kStreamStarted));
    }

    void aDryQueueGoesOnWithRandomSongs() {
        tick(3);  // "Three", then the queue is dry
        QTRY_VERIFY_WITH_TIMEOUT(started_.size() >= 4, 20000);
        QCOMPARE(started_.first(), QString("c:\\m\\three.ogg"));
        for (const QString& path : started_.mid(1)) {
            QVERIFY2(QStringList({"c:\\m\\one.wav", "c:\\m\\two.flac", "c:\\m\\three.ogg", "c:\\m\\long.ogg"}).contains(path),
                     qPrintable(path));
        }
        QVERIFY(Named<QTimer>(*screen_, "Timer5")->isActive());
    }

    void reloadStopsPlayback() {
        tick(0);
        QTRY_VERIFY_WITH_TIMEOUT(!started_.isEmpty(), 20000);
        QTest::mouseClick(Named<QPushButton>(t_.app->player(), "Command5"), Qt::LeftButton);
        auto* player = static_cast<MpvMediaPlayer*>(MediaPlayer1(*screen_));
        QTRY_VERIFY_WITH_TIMEOUT(player->isIdle(), 20000);
        const qsizetype after = started_.size();
        QTest::qWait(300);
        QCOMPARE(started_.size(), after);  // nothing starts by itself after a reload
        QCOMPARE(screen_->playQueue().QueueLast(), -1);
        QVERIFY(!screen_->screenState().PlaybackStarted);
    }

private:
    // A new run of the program on the same drives and configuration: loaded, started and
    // reloaded, with the jukebox screen in front.
    void startJukebox() {
        started_.clear();
        PlatterixApp& app = t_.start();
        QTest::mouseClick(Named<QPushButton>(app.player(), "Command5"), Qt::LeftButton);
        screen_ = &app.screen();
        // Every song that starts, by its path.
        connect(MediaPlayer1(*screen_), &MediaPlayer::newStream, this,
                [this] { started_.append(screen_->playQueue().QueuePaths(0)); });
    }

    static void writeConfig(const QByteArray& text) {
        const QString path = ProgramConfig::defaultPath();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Opens the album and ticks song `row` of its list, as a visitor does.
    void tick(int row) {
        QTest::mouseClick(Image1(*screen_, 0), Qt::LeftButton);
        QVERIFY(List1(*screen_)->isVisible());
        const QRect line = List1(*screen_)->visualItemRect(List1(*screen_)->item(row));
        QTest::mouseClick(List1(*screen_)->viewport(), Qt::LeftButton, {}, line.center());
    }

    testing::AppUnderTest t_;
    JukeboxWindow* screen_ = nullptr;
    QStringList started_;
};

QTEST_MAIN(PlaybackWindowTest)
#include "playback_window_test.moc"
