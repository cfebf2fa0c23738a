// The silence between songs as a listener hears it, in real time: three 0.5 s tones (made by
// sox) played one after another by the real player into a PulseAudio server of the bench's
// own (a null sink, clocked like a sound card), whose output is recorded; the figure is the
// longest silence between the first sound and the last, in milliseconds. Two ways in the same
// run, five rounds each:
//   unprepared: the next song opened only when the one before has ended (as after a failed
//               next song);
//   prepared:   the next song prepared while one plays, as the jukebox does.
// Cases: the same format throughout, and 44.1 kHz, 48 kHz, 44.1 kHz. A loaded machine adds
// silences of its own (the sound server's underruns), which is why this is no test.

#include "gap_tones.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "support/pcm_silence.h"
#include "support/scoped_audio.h"
#include "support/sound_server.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kSeconds = 0.5;
constexpr int kRounds = 5;
constexpr int kRate = platterix::testing::PrivateSoundServer::kRate;

// One round: the songs end to end while the sink is recorded; the longest inner silence.
double Round(platterix::FileSystem& fs, platterix::testing::PrivateSoundServer& server,
             const QStringList& songs, bool prepared, const QString& recording) {
    platterix::testing::ScopedAudio audio("pulse");
    if (!server.startRecording(recording)) return -1;
    {
        platterix::MpvMediaPlayer player(fs);
        QEventLoop loop;
        int next = 0;
        const auto open = [&] {
            player.open(songs.at(next++));
            if (prepared) player.prepareNext(next < songs.size() ? songs.at(next) : QString());
        };
        QObject::connect(&player, &platterix::MediaPlayer::endOfStream, &loop, [&] {
            if (next < songs.size()) {
                open();
                return;
            }
            // The end is told once the last song is decoded; its sound still plays.
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        open();
        loop.exec();
    }
    server.stopRecording();
    const auto heard = platterix::testing::ListenToFile(recording);
    return heard.ms(heard.longestInnerSilence, kRate);
}

void Report(const char* label, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("  %-10s longest silence median %.2f ms (range %.2f to %.2f ms)\n", label,
                figures[figures.size() / 2], figures.front(), figures.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/c");
    if (!platterix::bench::MakeGapTones(root, kSeconds)) return 1;
    platterix::testing::PrivateSoundServer server(temp.path() + QStringLiteral("/pulse"));
    if (const QString problem = server.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    platterix::FileSystem fs(platterix::DriveMap::parse(QStringLiteral("c=") + root), root);
    const QString recording = temp.path() + QStringLiteral("/heard.raw");
    const struct {
        const char* name;
        QStringList songs;
    } cases[] = {{"44.1 kHz flac three times", {"c:\\a.flac", "c:\\b.flac", "c:\\a.flac"}},
                 {"44.1 kHz, 48 kHz, 44.1 kHz flac", {"c:\\a.flac", "c:\\c.flac", "c:\\b.flac"}}};
    for (const auto& c : cases) {
        std::vector<double> unprepared;
        std::vector<double> prepared;
        for (int round = 0; round < kRounds; ++round) {
            unprepared.push_back(Round(fs, server, c.songs, false, recording));
            prepared.push_back(Round(fs, server, c.songs, true, recording));
        }
        std::printf("%s (%d rounds, %.1f s tones, recorded in real time at %d Hz):\n", c.name,
                    kRounds, kSeconds, kRate);
        Report("unprepared", unprepared);
        Report("prepared", prepared);
    }
    return 0;
}
