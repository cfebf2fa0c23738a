// All rooms: the real player feeds a private snapserver's pipe; private snapclients write
// what they play into files, where the songs' tones are looked for.
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "platform/snapcast_feed.h"
#include "support/scoped_audio.h"
#include "support/snap_server.h"
#include "support/temp_drives.h"
#include "support/tone.h"

#include <QFile>
#include <QTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace platterix {

namespace {

// The tones heard in a client's file (raw 16-bit stereo at 48 kHz), in order: each tenth of
// a second that is not silent gives its frequency from the left channel's zero crossings;
// runs of the same frequency count once.
QList<int> TonesIn(const QString& file) {
    // Each 0.1 s window that is not near-silent yields one frequency, and runs of one frequency
    // count once. A file that cannot be opened yields an empty list, so Heard fails on it and the
    // QTRY checks that call this read the file again until the client has written it.
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = raw.readAll();
    // The file is read as interleaved 16-bit samples, left then right, so one frame is 4 bytes and
    // a trailing partial frame is dropped.
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype frames = bytes.size() / 4;
    // 4800 frames at 48 kHz is 0.1 s; a last window shorter than that is left out by the loop's
    // bound.
    constexpr int kWindow = 4800;
    QList<int> tones;
    for (qsizetype start = 0; start + kWindow <= frames; start += kWindow) {
        int crossings = 0;
        double energy = 0;
        for (int i = 1; i < kWindow; ++i) {
            // The left channel is every even sample, hence the index twice the frame.
            const qint16 before = samples[2 * (start + i - 1)];
            const qint16 now = samples[2 * (start + i)];
            // A sign change is one zero crossing; a sine crosses twice per cycle.
            if ((before < 0) != (now < 0)) ++crossings;
            energy += double(now) * now;
        }
        // Windows whose RMS level is below 1000, of a full scale of 32767, are skipped.
        if (std::sqrt(energy / kWindow) < 1000) continue;  // silence, or nearly
        // Crossings become a frequency rounded to 10 Hz: a 440 Hz tone gives about 88 crossings in
        // 0.1 s, and 88 / 2 / 0.1 = 440, then 440 / 10 = 44, rounded and times 10 gives 440.
        const int frequency = int(std::lround(crossings / 2.0 / 0.1 / 10.0)) * 10;
        // A window within 30 Hz of the last tone kept is taken as the same tone, so 440, 440, 450
        // list once, while 440 then 1000 list twice.
        if (tones.isEmpty() || std::abs(tones.last() - frequency) > 30) tones << frequency;
    }
    return tones;
}

// The expected tones must appear in order, each within 30 Hz, with any other tones allowed between
// them: {440, 660, 1000} holds {440, 1000}, but {1000, 440} does not.
bool Heard(const QList<int>& tones, const QList<int>& expected) {
    int at = 0;
    for (int tone : tones) {
        if (at < expected.size() && std::abs(tone - expected[at]) <= 30) ++at;
    }
    return at == expected.size();
}

}  // namespace

// The drives, the file system and the snapserver are made once in initTestCase and shared by every
// test. The server is stopped and started again by one test and used after that by the next.
class SnapcastPlaybackTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::TempDrives> drives_;
    std::unique_ptr<FileSystem> fs_;
    std::unique_ptr<testing::PrivateSnapServer> server_;
    // Songs are named by their path on the program's c: drive; drives_->native turns that path
    // into the real file.
    QString song(const char* name) const { return QStringLiteral("c:\\music\\") + name; }

    // The player's output is Snapcast, aimed at the private server's control port with an empty
    // host and at its stream. This needs server_, so it is called only after initTestCase.
    SoundChoices allRooms() const {
        SoundChoices choices;
        choices.output = QString::fromUtf16(kSnapcastOutput);
        choices.snapcast = {QString(), server_->controlPort(), testing::PrivateSnapServer::kStream};
        return choices;
    }

private slots:
    void initTestCase() {
        drives_.emplace();
        fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), drives_->path());
        drives_->makeFolder(QStringLiteral("c:\\music"));
        QVERIFY(testing::MakeTone(drives_->native(song("low.wav")), 1.0, 48000, 2, 440));
        QVERIFY(testing::MakeTone(drives_->native(song("high.wav")), 1.0, 48000, 2, 1000));
        // Four seconds leave time to stop the server once a second has played, with the song still
        // running.
        QVERIFY(testing::MakeTone(drives_->native(song("long.wav")), 4.0, 48000, 2, 660));
        server_ = std::make_unique<testing::PrivateSnapServer>(drives_->path());
        const QString problem = server_->start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void everyRoomHearsTheSongsInTurn() {
        const QString terrace = drives_->path() + "/terrace.raw";
        const QString bar = drives_->path() + "/bar.raw";
        QVERIFY(server_->startClient("terrace", terrace).isEmpty());
        QVERIFY(server_->startClient("bar", bar).isEmpty());
        testing::ScopedAudio audio("");  // the operator's output, not the tests' null one
        MpvMediaPlayer player(*fs_, allRooms());
        QVERIFY(player.snapcastFeed());
        int ended = 0;
        connect(&player, &MediaPlayer::endOfStream, &player, [&](bool failed) {
            QVERIFY(!failed);
            // The second song is opened only when the first ends, after being prepared while the
            // first plays.
            if (++ended == 1) player.open(song("high.wav"));
        });
        player.open(song("low.wav"));
        player.prepareNext(song("high.wav"));
        // On a timeout the message carries the player's output problem and the server's log.
        QTRY_VERIFY2_WITH_TIMEOUT(ended == 2,
                                  qPrintable(player.soundOutputProblem() + " / " +
                                             server_->log()),
                                  20000);
        QVERIFY(player.soundOutputProblem().isEmpty());
        // The client files grow while the songs play, so they are read again until both tones are
        // heard, in order.
        QTRY_VERIFY_WITH_TIMEOUT(Heard(TonesIn(terrace), {440, 1000}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Heard(TonesIn(bar), {440, 1000}), 10000);
    }

    void aServerThatStopsHoldsTheSongUntilItIsBack() {
        testing::ScopedAudio audio("");
        MpvMediaPlayer player(*fs_, allRooms());
        QSignalSpy lost(&player, &MediaPlayer::soundOutputLost);
        QSignalSpy back(&player, &MediaPlayer::soundOutputBack);
        QSignalSpy ended(&player, &MediaPlayer::endOfStream);
        player.open(song("long.wav"));
        // Past one second, a song begun again would show in its positions.
        QTRY_VERIFY_WITH_TIMEOUT(player.positionSeconds() > 1.0, 10000);

        server_->stop();
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
        QVERIFY2(lost.at(0).at(0).toString().contains("Snapcast"),
                 qPrintable(lost.at(0).at(0).toString()));
        // The held file is the song's real path.
        QCOMPARE(player.heldFile(), drives_->native(song("long.wav")));
        QVERIFY(ended.isEmpty());

        const QString problem = server_->start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // It goes on from where it stopped, and ends as a song that played. Between the new
        // output opening and the seek, the position may still read 0 (or what it was), so the
        // positions are watched until the end: a song begun again would pass through the
        // first second.
        QList<double> positions;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &player,
                [&] { positions << player.positionSeconds(); });
        watch.start(5);
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        watch.stop();
        for (double at : positions) {
            // Readings under 0.05 s allow the moment before the seek; any reading between that and
            // 0.95 s would mean the song started again.
            QVERIFY2(at < 0.05 || at >= 0.95, qPrintable(QString::number(at)));
        }
        // A reading past 2 s shows the song went on from where it stopped.
        QVERIFY(std::any_of(positions.begin(), positions.end(), [](double at) { return at > 2; }));
        QCOMPARE(ended.at(0).at(0).toBool(), false);
        // No second loss was reported after the server came back.
        QCOMPARE(lost.count(), 1);
    }

    void aServerThatDoesNotAnswerHoldsTheSong_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("nothing listens") << false;
        QTest::newRow("takes the connection, says nothing") << true;
    }

    void aServerThatDoesNotAnswerHoldsTheSong() {
        QFETCH(bool, listening);
        QTcpServer silent;
        int connections = 0;
        connect(&silent, &QTcpServer::newConnection, &silent, [&] {
            // Each accepted socket is kept alive, parented to the server, and never answered.
            silent.nextPendingConnection()->setParent(&silent);
            ++connections;
        });
        // When the row does not listen, this port has nothing behind it.
        quint16 port = testing::PrivateSnapServer::FreePort();
        if (listening) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            port = silent.serverPort();
        }
        testing::ScopedAudio audio("");
        SoundChoices choices = allRooms();
        choices.snapcast.port = port;
        MpvMediaPlayer player(*fs_, choices);
        QSignalSpy lost(&player, &MediaPlayer::soundOutputLost);
        QSignalSpy back(&player, &MediaPlayer::soundOutputBack);
        QSignalSpy ended(&player, &MediaPlayer::endOfStream);
        player.open(song("low.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(player.outputState().isDown(), 20000);
        QVERIFY2(player.soundOutputProblem().contains("Snapcast"),
                 qPrintable(player.soundOutputProblem()));
        QVERIFY(!lost.isEmpty());
        QCOMPARE(player.heldFile(), drives_->native(song("low.wav")));
        QVERIFY(ended.isEmpty());
        // And asked again.
        if (listening) QTRY_VERIFY_WITH_TIMEOUT(connections >= 2, 20000);

        // The operator names the server that works: the song plays there at once.
        player.setSnapcastTarget(
            {QString(), server_->controlPort(), testing::PrivateSnapServer::kStream});
        // Naming the working server while the song is held brings the output back once, and the
        // song ends as one that played.
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(ended.at(0).at(0).toBool(), false);
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::SnapcastPlaybackTest)
#include "snapcast_playback_test.moc"
