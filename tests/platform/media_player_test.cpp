#include "support/idle_cpu_limit.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mini_player_controls.h"
#include "platform/mpv_media_player.h"
#include "support/scoped_audio.h"
#include "support/temp_drives.h"
#include "support/tone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <sys/resource.h>

#include <memory>
#include <optional>

namespace platterix {
namespace {


constexpr int kWaitMs = 20000;  // an upper bound for a slow machine, not a speed goal

using testing::ScopedAudio;

// The player's events in the order they came.
class Recorder {
public:
    explicit Recorder(MediaPlayer& player)
        : news(&player, &MediaPlayer::newStream),
          ends(&player, &MediaPlayer::endOfStream),
          focus(&player, &MediaPlayer::gotFocus) {
        QObject::connect(&player, &MediaPlayer::newStream, [this] { log << "new"; });
        QObject::connect(&player, &MediaPlayer::endOfStream, [this] { log << "end"; });
    }
    QStringList log;
    QSignalSpy news;
    QSignalSpy ends;
    QSignalSpy focus;
};

// A video without sound, uncompressed (YUV4MPEG2): moving bars, `frames` at 10 a second.
QByteArray videoFile(int frames) {
    const int w = 64;
    const int h = 48;
    QByteArray bytes = QByteArray("YUV4MPEG2 W64 H48 F10:1 Ip A1:1 C420jpeg\n");
    for (int i = 0; i < frames; ++i) {
        bytes += "FRAME\n";
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) bytes += char((x + 4 * i) % 64 * 4);
        }
        bytes += QByteArray(w * h / 4, char(200));
        bytes += QByteArray(w * h / 4, char(60));
    }
    return bytes;
}

}  // namespace

class MediaPlayerTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::TempDrives> drives_;
    std::unique_ptr<FileSystem> fs_;
    QStringList madeFormats_;
    QByteArray wavBytes_;

    QString song(const QString& format) const { return "c:\\music\\tone." + format; }
    static constexpr const char* kLongSong = "c:\\music\\long.ogg";

    // Drive-form path of a copy of the wav tone under another name.
    QString copyOfTone(const QString& drivePath) {
        drives_->writeFile(drivePath, wavBytes_);
        return drivePath;
    }

private slots:
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("PLATTERIX_AUDIO")) {
            qputenv("PLATTERIX_AUDIO", "null-untimed");
        }
        drives_.emplace();
        fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), drives_->path() + "/c");
        drives_->makeFolder("c:\\music");
        for (const QString format : {"mp3", "ogg", "flac", "wav"}) {
            if (testing::MakeTone(drives_->native(song(format)), 0.5)) madeFormats_ << format;
        }
        QVERIFY2(madeFormats_.contains("wav"), "sox could not write a wav file");
        QVERIFY2(madeFormats_.contains("ogg"), "sox could not write an ogg file");
        wavBytes_ = drives_->readFile(song("wav"));
        QVERIFY(testing::MakeTone(drives_->native(kLongSong), 30, 8000, 1));
    }

    void cleanupTestCase() {
        fs_.reset();
        drives_.reset();
    }

    void eachFormatStartsThenEndsOnce_data() {
        QTest::addColumn<QString>("format");
        for (const char* format : {"mp3", "ogg", "flac", "wav"}) QTest::newRow(format) << format;
    }
    void eachFormatStartsThenEndsOnce() {
        QFETCH(QString, format);
        if (!madeFormats_.contains(format)) {
            QSKIP(qPrintable("sox cannot write " + format + " here"));
        }
        MpvMediaPlayer player(*fs_);
        QVERIFY2(player.setupError().isEmpty(), qPrintable(player.setupError()));
        Recorder events(player);

        player.open(song(format).toUpper());  // the drive form ignores letter case
        QVERIFY(events.log.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QTest::qWait(100);  // room for a wrong second report
        QCOMPARE(events.log, QStringList({"new", "end"}));
        QCOMPARE(events.ends.first().first().toBool(), false);  // not a failed song
        QTRY_VERIFY(player.isIdle());
    }

    void filesThatCannotPlayEndWithoutStarting_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");  // written to the path unless null
        const QByteArray junk = QByteArray("This is not a song.\n").repeated(2000);
        QTest::newRow("missing file") << "c:\\music\\missing.mp3" << QByteArray();
        QTest::newRow("missing drive") << "q:\\music\\tone.wav" << QByteArray();
        QTest::newRow("junk named mp3") << "c:\\music\\junk.mp3" << junk;
        QTest::newRow("empty file") << "c:\\music\\empty.mp3" << QByteArray("");
        QTest::newRow("folder") << "c:\\music" << QByteArray();
        // Hidden files are no normal files: not handed over even though they would play.
        QTest::newRow("hidden file") << "c:\\music\\.hidden.wav" << QByteArray("wav");
        // A playlist handed over as a song plays nothing of what it lists.
        QTest::newRow("playlist") << "c:\\music\\list.m3u" << QByteArray("m3u");
    }
    void filesThatCannotPlayEndWithoutStarting() {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        if (bytes == "wav") {
            copyOfTone(path);
        } else if (bytes == "m3u") {
            const QByteArray listed = QFile::encodeName(drives_->native(kLongSong)) + "\n";
            drives_->writeFile(path, listed + listed);
        } else if (!bytes.isNull()) {
            drives_->writeFile(path, bytes);
        }
        ScopedAudio realTime("null");  // anything that did play would still be playing
        MpvMediaPlayer player(*fs_);
        Recorder events(player);

        player.open(path);
        QVERIFY2(events.log.isEmpty(), "reported from inside open()");
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player.isIdle(), 5000);
        QCOMPARE(events.log, QStringList({"end"}));
        QCOMPARE(events.ends.first().first().toBool(), true);  // a failed song
    }

    // An output that cannot open is no fault of the song: the song is held, not ended, the
    // trouble is told once, and the song plays as soon as a working output is chosen.
    void songWaitsForAnOutputThatCannotOpen() {
        ScopedAudio chosenDevice("");  // the operator's choice counts
        MpvMediaPlayer player(*fs_, SoundChoices{"alsa/nonexistent", false, {}, true});
        Recorder events(player);
        QSignalSpy lost(&player, &MediaPlayer::soundOutputLost);
        QSignalSpy back(&player, &MediaPlayer::soundOutputBack);

        player.open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, kWaitMs);
        const QString reason = lost.first().first().toString();
        QVERIFY2(reason.contains("audio output initialization failed") &&
                     reason.contains("alsa/nonexistent"),
                 qPrintable(reason));
        QCOMPARE(player.soundOutputProblem(), reason);
        QCOMPARE(player.heldFile(), drives_->native(song("wav")));

        // Waiting costs next to nothing: a try every few seconds, not song after song. (The
        // first two tries also warm libmpv up, once: the steady state is measured.)
        QTRY_VERIFY_WITH_TIMEOUT(player.outputState().failedTries() >= 2, kWaitMs);
        const int triesBefore = player.outputState().failedTries();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;  // not qWait, which wakes every few milliseconds
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const auto seconds = [](const rusage& u) {
            return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
                   u.ru_stime.tv_usec / 1e6;
        };
        const double share = (seconds(after) - seconds(before)) / (clock.elapsed() / 1000.0);
        qInfo("Player waiting for its output: %.3f %% CPU over 10 s, %d failed tries",
              share * 100, player.outputState().failedTries());
        QVERIFY2(share < platterix::testing::kIdleCpuLimit, qPrintable(QString::number(share * 100) + " %"));
        const int tries = player.outputState().failedTries() - triesBefore;
        QVERIFY2(tries >= 1 && tries <= 3, qPrintable(QString::number(tries)));
        QCOMPARE(lost.count(), 1);
        QCOMPARE(events.ends.count(), 0);  // the song did not end

        player.setSoundOutput("null");  // a working output: the held song plays to its end
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.ends.first().first().toBool(), false);
        QCOMPARE(back.count(), 1);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(events.news.count(), 1);  // its start was told once, not once per try
        QVERIFY(player.heldFile().isEmpty());
        QVERIFY(player.soundOutputProblem().isEmpty());
    }

    // Waiting for an output costs what idle costs: each try loads the held song again into the
    // one core, and nothing else. The next song the jukebox names waits too (placed behind the
    // held song or aside in a second core, it would be loaded, fail and be loaded again at
    // every try), and is placed as soon as the output works.
    void waitingForAnOutputLoadsNothingButTheHeldSong_data() {
        QTest::addColumn<int>("fadeSeconds");
        QTest::newRow("gapless") << 0;
        QTest::newRow("crossfade") << 3;
    }
    void waitingForAnOutputLoadsNothingButTheHeldSong() {
        QFETCH(int, fadeSeconds);
        ScopedAudio chosenDevice("");
        MpvMediaPlayer player(*fs_, SoundChoices{"alsa/nonexistent", false, {}, true});
        player.setCrossfadeSeconds(fadeSeconds);
        QSignalSpy lost(&player, &MediaPlayer::soundOutputLost);
        QSignalSpy back(&player, &MediaPlayer::soundOutputBack);
        const QString next = copyOfTone("c:\\music\\next.wav");
        // As the jukebox does: the next song is named once the first one has started.
        connect(&player, &MediaPlayer::newStream, &player, [&] { player.prepareNext(next); });

        player.open(kLongSong);
        QTRY_VERIFY_WITH_TIMEOUT(player.outputState().failedTries() >= 2, kWaitMs);
        // (A crossfade may have made its second core for the next song before the output
        // was known to fail; it is dropped with the failure.)
        const int cores = player.coresCreated();
        QVERIFY2(cores <= (fadeSeconds > 0 ? 2 : 1), qPrintable(QString::number(cores)));
        const int tries = player.outputState().failedTries();
        QTRY_VERIFY_WITH_TIMEOUT(player.outputState().failedTries() > tries, kWaitMs);
        QCOMPARE(player.coresCreated(), cores);  // none per try
        QCOMPARE(lost.count(), 1);
        QCOMPARE(player.heldFile(), drives_->native(kLongSong));
        QCOMPARE(player.preparedFile(), QString());
        QVERIFY(!player.hasSecondCore());

        player.setSoundOutput("null");
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(player.preparedFile(), drives_->native(next), kWaitMs);
        QVERIFY(player.heldFile().isEmpty());
        player.stop();
    }

    // Names that libmpv would take as an option or an address on its own command line.
    void namesLikeOptionsOrAddressesArePlainFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("option") << "c:\\music\\--ao=x.mp3";
        QTest::newRow("protocol in name") << "c:\\web\\http:x.mp3";
        QTest::newRow("protocol as folder") << "c:\\http:\\x.mp3";
        QTest::newRow("dash") << "c:\\music\\-";
    }
    void namesLikeOptionsOrAddressesArePlainFiles() {
        QFETCH(QString, path);
        copyOfTone(path);
        MpvMediaPlayer player(*fs_);
        Recorder events(player);

        player.open(path);
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "end"}));
    }

    void nextSongOpensFromTheEndHandler() {
        MpvMediaPlayer player(*fs_);
        Recorder events(player);
        QStringList queue{"c:\\music\\missing.mp3", song("ogg"), song("wav")};
        bool insideOpen = false;
        bool reentered = false;
        connect(&player, &MediaPlayer::endOfStream, &player, [&] {
            if (insideOpen) reentered = true;
            if (queue.isEmpty()) return;
            insideOpen = true;
            player.open(queue.takeFirst());
            insideOpen = false;
        });

        player.open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 4, kWaitMs);
        QTest::qWait(100);
        QVERIFY(!reentered);
        QCOMPARE(events.log, QStringList({"new", "end", "end", "new", "end", "new", "end"}));
    }

    // The empty path and stop() end a playing song without an end of stream. Reports come in
    // order, so a wrong end of the long song would show before the next song's start.
    void stoppedSongEndsSilently_data() {
        QTest::addColumn<bool>("emptyPath");
        QTest::newRow("open empty path") << true;
        QTest::newRow("stop") << false;
    }
    void stoppedSongEndsSilently() {
        QFETCH(bool, emptyPath);
        ScopedAudio realTime("null");
        MpvMediaPlayer player(*fs_);
        Recorder events(player);
        player.open(kLongSong);
        QTRY_COMPARE_WITH_TIMEOUT(events.news.count(), 1, kWaitMs);
        QTRY_VERIFY(!player.isIdle());

        if (emptyPath) {
            player.open(QString());
        } else {
            player.stop();
        }
        QVERIFY(events.log == QStringList({"new"}));
        QTRY_VERIFY_WITH_TIMEOUT(player.isIdle(), kWaitMs);
        player.open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "new", "end"}));
    }

    void replacedSongEndsSilently() {
        ScopedAudio realTime("null");
        MpvMediaPlayer player(*fs_);
        Recorder events(player);
        player.open(kLongSong);
        QTRY_COMPARE_WITH_TIMEOUT(events.news.count(), 1, kWaitMs);

        player.open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QTest::qWait(100);
        QCOMPARE(events.log, QStringList({"new", "new", "end"}));
    }

    // A failed open is reported later; what comes before the report replaces it.
    void failureReplacedBeforeItsReportStaysSilent() {
        MpvMediaPlayer player(*fs_);
        Recorder events(player);
        player.open("c:\\music\\missing.mp3");
        player.open(QString());
        player.open("c:\\music\\missing.mp3");
        player.open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "end"}));
    }

    void emptyPathOnAnIdlePlayerSaysNothing() {
        MpvMediaPlayer player(*fs_);
        Recorder events(player);
        player.stop();
        player.open(QString());
        QTest::qWait(200);
        QVERIFY(events.log.isEmpty());
        player.open(song("ogg"));  // and it still plays afterwards
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "end"}));
    }

    void playerMayBeDeletedWhilePlayingOrFromItsHandler() {
        {
            ScopedAudio realTime("null");
            MpvMediaPlayer player(*fs_);
            QSignalSpy started(&player, &MediaPlayer::newStream);
            player.open(kLongSong);
            QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kWaitMs);
        }
        auto* player = new MpvMediaPlayer(*fs_);
        QPointer<MpvMediaPlayer> watch(player);
        connect(player, &MediaPlayer::endOfStream, player, [player] { delete player; });
        player->open(song("wav"));
        QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), kWaitMs);
        QTest::qWait(100);  // reports still on their way reach nothing
    }

    void smallPlayerControls() {
        ScopedAudio realTime("null");
        QWidget window;
        window.resize(200, 120);
        auto* player = new MpvMediaPlayer(*fs_, &window);
        player->setGeometry(100, 60, 72, 45);  // the mini-player's size on an 800 x 600 screen
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* playPause = player->findChild<PlayPauseButton*>("playPause");
        auto* position = player->findChild<MiniSlider*>("position");
        auto* time = player->findChild<FittedText*>("time");
        auto* volume = player->findChild<MiniSlider*>("volume");
        QVERIFY(playPause && position && time && volume);
        for (QWidget* control :
             std::initializer_list<QWidget*>{playPause, position, time, volume}) {
            QVERIFY(player->rect().contains(control->geometry()));
            QVERIFY(!control->geometry().isEmpty());
        }
        QVERIFY(!playPause->isPlaying());
        QCOMPARE(position->isEnabled(), false);

        Recorder events(*player);
        player->open(kLongSong);
        QTRY_COMPARE_WITH_TIMEOUT(events.news.count(), 1, kWaitMs);
        QTRY_VERIFY(qAbs(position->maximum() - 30000) <= 100);
        QVERIFY(position->isEnabled());
        QTRY_VERIFY(time->text().endsWith("/0:30"));
        QTRY_VERIFY(playPause->isPlaying());

        QTest::mouseClick(playPause, Qt::LeftButton);
        QTRY_VERIFY(player->isPaused());
        QVERIFY(!playPause->isPlaying());

        // A click halfway along the bar goes to the middle of the song.
        QTest::mouseClick(position, Qt::LeftButton, {}, position->rect().center());
        QTRY_VERIFY2(QRegularExpression("^0:1[45]/0:30$").match(time->text()).hasMatch(),
                     qPrintable(time->text()));
        QVERIFY(qAbs(position->value() - 15000) <= 1500);
        QVERIFY(player->isPaused());

        QTest::mouseClick(playPause, Qt::LeftButton);
        QTRY_VERIFY(!player->isPaused());
        QVERIFY(playPause->isPlaying());

        QSignalSpy volumeChanges(player, &MpvMediaPlayer::volumeChanged);
        QCOMPARE(player->volume(), 100);
        QTest::mouseClick(volume, Qt::LeftButton, {}, volume->rect().center());
        QVERIFY(qAbs(player->volume() - 50) <= 100 / volume->width() + 1);  // a pixel's worth
        QCOMPARE(volumeChanges.count(), 1);
        const int clicked = player->volume();
        volume->setFocus();
        QTest::keyClick(volume, Qt::Key_Left);
        QCOMPARE(player->volume(), clicked - 5);
        player->setVolume(30);
        QCOMPARE(volume->value(), 30);
        QCOMPARE(player->property("volume").toInt(), 30);
        player->setVolume(250);
        QCOMPARE(player->volume(), 100);
        QCOMPARE(volumeChanges.count(), 4);

        // A song paused in the small player does not hold the next one.
        QTest::mouseClick(playPause, Qt::LeftButton);
        QTRY_VERIFY(player->isPaused());
        player->open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "new", "end"}));
        QVERIFY(!player->isPaused());

        player->open(kLongSong);
        QTRY_COMPARE_WITH_TIMEOUT(events.news.count(), 3, kWaitMs);
        player->stop();
        QTRY_VERIFY(player->isIdle());
        QVERIFY(!playPause->isPlaying());
        QVERIFY(!position->isEnabled());
        QTest::mouseClick(playPause, Qt::LeftButton);  // nothing to play: stays idle
        QTest::qWait(100);
        QVERIFY(player->isIdle());
        QCOMPARE(events.ends.count(), 1);
    }

    // The picture of a video file shows inside the small player, in place of the song's name,
    // whatever the toolkit does to its windows meanwhile.
    void videoPlaysInsideTheSmallPlayer() {
        drives_->writeFile("c:\\video\\bars.y4m", videoFile(30));
        ScopedAudio realTime("null");
        QWidget window;
        window.resize(200, 120);
        auto* player = new MpvMediaPlayer(*fs_, &window);
        player->setGeometry(100, 60, 72, 45);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Recorder events(*player);
        auto* title = player->findChild<FittedText*>("title");
        auto* video = player->findChild<QWidget*>("video");
        QVERIFY(video);

        player->open("c:\\video\\bars.y4m");
        QTRY_COMPARE_WITH_TIMEOUT(events.news.count(), 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->showsVideo(), kWaitMs);
        QVERIFY(!title->isVisible());
        QVERIFY(player->rect().contains(video->geometry()));
        const QImage shown = video->grab().toImage();
        QSet<QRgb> colours;
        for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, shown.height() / 2));
        QVERIFY2(colours.size() > 3, "the bars are drawn");

        // A top-level window made anew (a change of its flags) takes its native windows along;
        // the picture has none to lose.
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        player->hide();
        QVERIFY(!player->showsVideo());
        player->show();
        QVERIFY(player->showsVideo());

        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 1, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "end"}));
        QTRY_VERIFY(!player->showsVideo());
        QVERIFY(title->isVisible());
        player->open(song("wav"));
        QTRY_COMPARE_WITH_TIMEOUT(events.ends.count(), 2, kWaitMs);
        QCOMPARE(events.log, QStringList({"new", "end", "new", "end"}));
    }

    // gotFocus comes once each time the keyboard focus enters the element from outside.
    void focusEnteringTheElement() {
        QWidget window;
        window.resize(200, 120);
        auto* outside = new QLineEdit(&window);
        outside->setGeometry(0, 0, 80, 20);
        auto* player = new MpvMediaPlayer(*fs_, &window);
        player->setGeometry(100, 60, 72, 45);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        outside->setFocus();
        QTRY_VERIFY(outside->hasFocus());
        Recorder events(*player);

        QTest::mouseClick(player->findChild<PlayPauseButton*>("playPause"), Qt::LeftButton);
        QTRY_COMPARE(events.focus.count(), 1);
        QTest::mouseClick(player->findChild<MiniSlider*>("volume"), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(events.focus.count(), 1);  // moving inside is no new focus

        outside->setFocus();
        QTRY_VERIFY(outside->hasFocus());
        QTest::mouseClick(player, Qt::LeftButton, {}, QPoint(36, 5));  // the display
        QTRY_COMPARE(events.focus.count(), 2);
        QVERIFY(player->hasFocus());
        QVERIFY(events.log.isEmpty());
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::MediaPlayerTest)
#include "media_player_test.moc"
