#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "support/pcm_silence.h"
#include "support/scoped_audio.h"
#include "support/sound_server.h"
#include "support/temp_drives.h"
#include "support/tone.h"
#include "support/tone_levels.h"

#include <QApplication>
#include <QtTest>

#include <memory>
#include <optional>

namespace platterix {

using testing::PrivateSoundServer;
using testing::ToneLevels;

// What a listener hears between two songs, in real time: the real player on libmpv sends its
// sound to a PulseAudio server of the test's own (a null sink, clocked like a sound card),
// whose output is recorded. The player is driven as the jukebox drives it: the next song is
// prepared while one plays and opened when it ends.
//
// A loaded machine can fall behind (an underrun): the sound server then plays silence for a
// moment, often right where one song meets the next, which sounds like a gap of the program,
// and a fade met late is shorter. So nothing here judges a silence, the bounds leave room for
// a late moment, and each case plays up to three times (see judgeRuns). The silence between
// songs in real time is measured by bench/realtime_gap_bench.cpp.
class RealtimeSoundTest : public QObject {
    Q_OBJECT

private:
    static constexpr int kRate = PrivateSoundServer::kRate;
    static constexpr int kRuns = 3;
    static constexpr double kLong = 4.0;  // seconds, the fading songs'

    std::optional<testing::TempDrives> drives_;
    std::unique_ptr<FileSystem> fs_;
    std::unique_ptr<PrivateSoundServer> server_;
    QString recording_;

    struct Play {
        QStringList songs;
        double fade = 0;
        bool evenLoudness = false;
    };

    // Plays the songs one after another while the sink is recorded, and returns the order in
    // which the player's events came. The recording ends once the sound has died away.
    QStringList playInRow(const Play& play) {
        testing::ScopedAudio audio("pulse");
        if (!server_->startRecording(recording_)) return {"no recording"};
        QStringList log;
        {
            MpvMediaPlayer player(*fs_);
            player.setCrossfadeSeconds(play.fade);
            player.setEvenLoudness(play.evenLoudness);
            int next = 0;
            const auto openNext = [&] {
                player.open(play.songs.at(next++));
                player.prepareNext(next < play.songs.size() ? play.songs.at(next) : QString());
            };
            connect(&player, &MediaPlayer::newStream, &player, [&] { log << "new"; });
            connect(&player, &MediaPlayer::endOfStream, &player, [&](bool failed) {
                log << (failed ? "failed" : "end");
                if (next < play.songs.size()) openNext();
            });
            openNext();
            QDeadlineTimer deadline(60000);
            while (log.filter(QRegularExpression("end|failed")).size() < play.songs.size() &&
                   !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            // The end of the last song is told once it is decoded; its sound still plays.
            waitForQuiet();
        }
        server_->stopRecording();
        return log;
    }

    // Until the recording's last 200 ms are silent.
    void waitForQuiet() {
        constexpr qint64 kTail = kRate / 5 * 4;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QFile file(recording_);
            if (!file.open(QIODevice::ReadOnly) || file.size() < kTail) continue;
            file.seek((file.size() - kTail) / 4 * 4);
            if (testing::ListenTo(file.read(kTail)).firstSound < 0) return;
        }
    }

    struct Verdict {
        bool right = false;
        QString heard;
    };
    static QStringList EventsOf(qsizetype songs) {
        QStringList events;
        for (qsizetype i = 0; i < songs; ++i) events << "new" << "end";
        return events;
    }

    // Plays `play` and judges what was recorded, up to kRuns times: the case holds at the
    // first run heard right (a run that fell behind is heard wrong), and fails when every run
    // was heard wrong, saying what each heard. Call it last in a test.
    template <typename Judge>
    void judgeRuns(const Play& play, const QStringList& wantedEvents, Judge judge) {
        QStringList wrong;
        for (int run = 0; run < kRuns; ++run) {
            const QStringList events = playInRow(play);
            QFile file(recording_);
            const Verdict verdict = file.open(QIODevice::ReadOnly)
                                        ? judge(file.readAll())
                                        : Verdict{false, QStringLiteral("no recording ")};
            if (verdict.right && events == wantedEvents) {
                if (!wrong.isEmpty()) {
                    qInfo("heard right on run %d after: %s", run + 1,
                          qPrintable(wrong.join(QStringLiteral("; "))));
                }
                return;
            }
            wrong << QStringLiteral("%1(events: %2)")
                         .arg(verdict.heard, events.join(QLatin1Char(' ')));
        }
        QFAIL(qPrintable(QStringLiteral("every run heard it wrong: ") +
                         wrong.join(QStringLiteral("; "))));
    }

    QString tone(const QString& name, double seconds, int rate, int frequency) {
        const QString path = QStringLiteral("c:\\music\\") + name;
        return testing::MakeTone(drives_->native(path), seconds, rate, 2, frequency) ? path
                                                                                      : QString();
    }

private slots:
    void initTestCase() {
        drives_.emplace();
        fs_ = std::make_unique<FileSystem>(DriveMap::fromEnvironment(), drives_->path());
        drives_->makeFolder(QStringLiteral("c:\\music"));
        const struct {
            const char* name;
            double seconds;
            int rate;
            int frequency;
        } tones[] = {
            {"x.flac", kLong, 44100, 440},
            {"y.flac", kLong, 48000, 660},    {"z.flac", kLong, 44100, 880},
            {"shortx.flac", 2.0, 44100, 440}, {"shorty.flac", 2.0, 44100, 660},
            {"longy.flac", kLong + 2, 48000, 660},
        };
        for (const auto& t : tones) {
            QVERIFY2(!tone(t.name, t.seconds, t.rate, t.frequency).isEmpty(), t.name);
        }
        drives_->writeFile(QStringLiteral("c:\\music\\broken.flac"), QByteArray(4096, 'x'));
        recording_ = drives_->path() + QStringLiteral("/heard.raw");
        server_ = std::make_unique<PrivateSoundServer>(drives_->path() + QStringLiteral("/pulse"));
        const QString problem = server_->start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void cleanupTestCase() { server_.reset(); }

    // With a crossfade: each song fades into the next for the fade's length, the two together
    // as loud as either alone. The third song is named while the first fade runs: it waits
    // for that fade to end and fades in at the end of the second song. The second song is
    // the longer one, so that the third has time to load between the two fades (on a loaded
    // machine 2 s were at times not enough, and it then follows without a fade, as it should).
    void songsOverlapWithEqualPower_data() {
        QTest::addColumn<double>("fade");
        QTest::addColumn<bool>("evenLoudness");
        QTest::addColumn<QStringList>("songs");
        QTest::addColumn<QList<int>>("frequencies");
        QTest::newRow("1 s, three songs")
            << 1.0 << false
            << QStringList{"c:\\music\\x.flac", "c:\\music\\longy.flac", "c:\\music\\z.flac"}
            << QList<int>{440, 660, 880};
        QTest::newRow("1 s, even loudness")
            << 1.0 << true << QStringList{"c:\\music\\x.flac", "c:\\music\\y.flac"}
            << QList<int>{440, 660};
    }
    void songsOverlapWithEqualPower() {
        QFETCH(double, fade);
        QFETCH(bool, evenLoudness);
        QFETCH(QStringList, songs);
        QFETCH(QList<int>, frequencies);
        judgeRuns({songs, fade, evenLoudness}, EventsOf(songs.size()), [&](const QByteArray& pcm) {
            const ToneLevels levels(pcm, kRate,
                                    std::vector<double>(frequencies.begin(), frequencies.end()));
            Verdict verdict{true, {}};
            for (int i = 0; i + 1 < songs.size(); ++i) {
                const testing::FadeHeard f = HearFade(levels, i, i + 1);
                // Equal power: each song is above a tenth of its level for all but the first
                // (or last) 6.4% of the fade. Met a little late, a fade is a little shorter.
                verdict.right = verdict.right && f.overlapSeconds > 0.7 * fade &&
                                f.overlapSeconds < 1.0 * fade && f.lowestPower > 0.8 &&
                                f.highestPower < 1.25;
                verdict.heard += QStringLiteral("%1 s of overlap at %2 s, power %3 to %4. ")
                                     .arg(f.overlapSeconds)
                                     .arg(f.startsAt)
                                     .arg(f.lowestPower)
                                     .arg(f.highestPower);
            }
            return verdict;
        });
    }

    // Songs shorter than twice the fade never fade: one follows the other without an
    // overlap. (The silence between them in real time is a benchmark's business: on a
    // loaded machine the sound server's underruns leave silences of their own.)
    void tooShortSongsFollowWithoutAFade() {
        judgeRuns({{"c:\\music\\shortx.flac", "c:\\music\\shorty.flac"}, 1.0}, EventsOf(2),
                  [&](const QByteArray& pcm) {
                      const testing::FadeHeard f =
                          HearFade(ToneLevels(pcm, kRate, {440, 660}), 0, 1);
                      // One window of 20 ms may hold the end of one and the start of the
                      // other; a fade holds both for most of a second.
                      return Verdict{f.startsAt > 0 && f.overlapSeconds <= 0.021,
                                     QStringLiteral("%1 s of overlap ").arg(f.overlapSeconds)};
                  });
    }

    // A next song that cannot be played is skipped as ever, and the one after it plays from
    // its start, without a fade into it.
    void aFailingNextSongIsSkipped() {
        judgeRuns({{"c:\\music\\x.flac", "c:\\music\\broken.flac", "c:\\music\\y.flac"}, 1.0},
                  {"new", "end", "failed", "new", "end"}, [&](const QByteArray& pcm) {
                      const ToneLevels levels(pcm, kRate, {440, 660});
                      const testing::FadeHeard f = HearFade(levels, 0, 1);
                      const std::optional<int> yEnds = levels.last(1, levels.steady(1));
                      const double yHeard = yEnds ? levels.seconds(*yEnds) - f.startsAt : 0.0;
                      return Verdict{f.startsAt > 0 && f.overlapSeconds <= 0.021 &&
                                         yHeard > kLong - 0.1,
                                     QStringLiteral("%1 s of overlap, the next song heard for %2 s")
                                         .arg(f.overlapSeconds)
                                         .arg(yHeard)};
                  });
    }
};

}  // namespace platterix

QTEST_MAIN(platterix::RealtimeSoundTest)
#include "realtime_sound_test.moc"
