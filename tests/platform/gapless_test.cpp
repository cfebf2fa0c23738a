#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "support/pcm_silence.h"
#include "support/scoped_audio.h"
#include "support/temp_drives.h"
#include "support/tone.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>
#include <utility>

namespace platterix {

using testing::ListenToFile;
using testing::PcmListening;

// One song into the next through the real player on libmpv, its sound written into a file
// (libmpv's PCM output, 48 kHz): whatever a listener would hear between two songs is in that
// file, sample by sample. The player is driven as the jukebox drives it: the next song is
// prepared while one plays and opened when it ends.
class GaplessTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::TempDrives> drives_;
    std::unique_ptr<FileSystem> fs_;
    QString pcm_;

    static constexpr double kSeconds = 0.5;
    static constexpr int kRate = kPcmOutputRate;
    // What an encoder may add or trim at a song's ends (Vorbis does, by a few milliseconds);
    // far below the output's buffer, which a cut-off song would lose.
    static constexpr std::int64_t kFrameSlack = kRate * 5 / 1000;

    // Plays `songs` one after another, preparing each next one as the jukebox does, and
    // returns the order in which the player's events came.
    QStringList playInRow(const QStringList& songs) {
        QFile::remove(pcm_);
        testing::ScopedAudio audio("pcm:" + QFile::encodeName(pcm_));
        MpvMediaPlayer player(*fs_);
        QStringList log;
        int next = 0;
        const auto prepareAfter = [&](int index) {
            player.prepareNext(index + 1 < songs.size() ? songs.at(index + 1) : QString());
        };
        connect(&player, &MediaPlayer::newStream, &player, [&] { log << "new"; });
        connect(&player, &MediaPlayer::endOfStream, &player, [&](bool failed) {
            log << (failed ? "failed" : "end");
            if (next < songs.size()) {
                player.open(songs.at(next));
                prepareAfter(next++);
            }
        });
        player.open(songs.at(next));
        prepareAfter(next++);
        QDeadlineTimer deadline(20000);
        while (log.filter(QRegularExpression("end|failed")).size() < songs.size() &&
               !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return log;
    }

    static std::int64_t framesOf(int songs) { return std::int64_t(songs * kSeconds * kRate); }

private slots:
    void initTestCase() {
        drives_.emplace();
        fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), drives_->path());
        pcm_ = drives_->path() + QStringLiteral("/out.raw");
        drives_->makeFolder(QStringLiteral("c:\\music"));
        const auto tone = [this](const char* name, int rate, int frequency) {
            return testing::MakeTone(drives_->native(QStringLiteral("c:\\music\\") + name),
                                     kSeconds, rate, 2, frequency);
        };
        QVERIFY(tone("a.flac", 44100, 440));
        QVERIFY(tone("b.flac", 44100, 550));
        QVERIFY(tone("c48.flac", 48000, 660));
        QVERIFY(tone("d.ogg", 44100, 330));
        drives_->writeFile(QStringLiteral("c:\\music\\broken.flac"), QByteArray(4096, 'x'));
    }

    void songsFollowWithoutAGapOrALostSample_data() {
        QTest::addColumn<QStringList>("songs");
        QTest::newRow("same format") << QStringList{"c:\\music\\a.flac", "c:\\music\\b.flac",
                                                    "c:\\music\\a.flac"};
        QTest::newRow("44.1 kHz then 48 kHz")
            << QStringList{"c:\\music\\a.flac", "c:\\music\\c48.flac", "c:\\music\\b.flac"};
        QTest::newRow("flac then ogg") << QStringList{"c:\\music\\b.flac", "c:\\music\\d.ogg"};
    }
    void songsFollowWithoutAGapOrALostSample() {
        QFETCH(QStringList, songs);
        const QStringList log = playInRow(songs);
        QCOMPARE(log.count("new"), songs.size());
        QCOMPARE(log.count("failed"), 0);
        const PcmListening heard = ListenToFile(pcm_);
        // Every sample of every song, and nothing between them (a zero crossing of the tone
        // is quiet for a frame or two).
        QVERIFY2(std::abs(heard.frames - framesOf(int(songs.size()))) <= kFrameSlack,
                 qPrintable(QString::number(heard.frames)));
        QVERIFY2(heard.ms(heard.longestInnerSilence, kRate) < 1.0,
                 qPrintable(QStringLiteral("%1 ms of silence at %2 s")
                                .arg(heard.ms(heard.longestInnerSilence, kRate))
                                .arg(double(heard.silenceAt) / kRate)));
    }

    // The queue changed after the next song was prepared: the song the jukebox opens is the
    // one that plays, the one prepared before never sounds.
    void aChangedMindIsFollowed() {
        // Prepared b, then the visitor's choice d took its place before a ended.
        QFile::remove(pcm_);
        testing::ScopedAudio audio("pcm:" + QFile::encodeName(pcm_));
        MpvMediaPlayer player(*fs_);
        QSignalSpy news(&player, &MediaPlayer::newStream);
        QSignalSpy ends(&player, &MediaPlayer::endOfStream);
        player.open("c:\\music\\a.flac");
        player.prepareNext("c:\\music\\b.flac");
        player.prepareNext("c:\\music\\d.ogg");
        QCOMPARE(player.preparedFile(), drives_->native("c:\\music\\d.ogg"));
        // Opened from the end's own handler, as the jukebox does: the untimed output decodes
        // d in a moment, and a later open would find it ended already and play it again.
        bool opened = false;
        connect(&player, &MediaPlayer::endOfStream, &player, [&] {
            if (!std::exchange(opened, true)) player.open("c:\\music\\d.ogg");
        });
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, 20000);
        QCOMPARE(news.size(), 2);
        const std::int64_t frames = ListenToFile(pcm_).frames;
        QVERIFY2(std::abs(frames - framesOf(2)) <= kFrameSlack,
                 qPrintable(QStringLiteral("b never sounded: %1 frames").arg(frames)));
    }

    // A next song that cannot be played ends like a finished one, and the song after it still
    // follows without a gap.
    void aFailingNextSongIsSkipped_data() {
        QTest::addColumn<QString>("bad");
        QTest::newRow("missing") << "c:\\music\\gone.flac";
        QTest::newRow("not a song") << "c:\\music\\broken.flac";
    }
    void aFailingNextSongIsSkipped() {
        QFETCH(QString, bad);
        const QStringList log = playInRow({"c:\\music\\a.flac", bad, "c:\\music\\b.flac"});
        QCOMPARE(log, (QStringList{"new", "end", "failed", "new", "end"}));
        const PcmListening heard = ListenToFile(pcm_);
        QVERIFY(std::abs(heard.frames - framesOf(2)) <= kFrameSlack);
        QVERIFY(heard.ms(heard.longestInnerSilence, kRate) < 1.0);
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::GaplessTest)
#include "gapless_test.moc"
