// What a sound output that cannot open costs: the real player holds a song while no output
// works (no device, no sound server) and tries the output again every few seconds. Each round
// runs the same song twice, each in a process of its own for the same time: once on libmpv's
// null output (the baseline: a song that plays), once with every output failing. Prints per
// round the resident memory at the end and its growth after the first 10 s, the CPU share of
// the first 10 s and of the rest, the failed tries and the libmpv cores made; then the medians
// and ranges over the rounds.
//
//   failing_output_bench [--seconds N] [--rounds N]
//
// The failing output is libmpv's own choice of outputs, each pointed at nothing: a sound
// server's address that does not exist, and (on a machine with a sound card) PLATTERIX_BENCH_
// DEVICE naming a device that does not exist.

#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "spread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWarmSeconds = 10;  // the first tries load the sound libraries once

double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20)
                             : 0;
}

struct Figures {
    double endMb = 0;
    double growthMb = 0;  // the highest resident memory after the warm-up, less the one at it
    double cpuWarm = 0;   // percent
    double cpuRest = 0;   // percent
    int tries = 0;
    int cores = 0;
};

// One player, one song, `seconds` long; prints one line of figures.
int child(const QString& song, bool failing, int seconds, int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = QFileInfo(song).absolutePath();
    platterix::FileSystem fs(platterix::DriveMap::parse(QStringLiteral("c=") + folder), folder);
    platterix::SoundChoices choices;
    if (failing) choices.output = qEnvironmentVariable("PLATTERIX_BENCH_DEVICE");
    platterix::MpvMediaPlayer player(fs, choices);
    bool lost = false;
    QObject::connect(&player, &platterix::MediaPlayer::soundOutputLost, [&] { lost = true; });

    QElapsedTimer clock;
    clock.start();
    const double cpuStart = platterix::bench::ProcessCpuSeconds();
    double cpuAtWarm = 0;
    double mbAtWarm = 0;
    double mbHighest = 0;
    QTimer sample;
    sample.setInterval(500);
    QObject::connect(&sample, &QTimer::timeout, [&] {
        const qint64 ms = clock.elapsed();
        if (ms >= kWarmSeconds * 1000) {
            if (cpuAtWarm == 0) {
                cpuAtWarm = platterix::bench::ProcessCpuSeconds();
                mbAtWarm = residentMb();
            }
            mbHighest = std::max(mbHighest, residentMb());
        }
        if (ms >= seconds * 1000) app.quit();
    });
    sample.start();
    player.open(QStringLiteral("c:\\") + QFileInfo(song).fileName());
    app.exec();
    const double cpuEnd = platterix::bench::ProcessCpuSeconds();
    const double rest = clock.elapsed() / 1000.0 - kWarmSeconds;
    if (failing != lost) {
        std::fprintf(stderr, "the %s output %s\n", failing ? "failing" : "null",
                     failing ? "worked: no failure to measure" : "failed");
        return 2;
    }
    std::printf("%.2f %.2f %.3f %.3f %d %d\n", residentMb(), mbHighest - mbAtWarm,
                100 * (cpuAtWarm - cpuStart) / kWarmSeconds, 100 * (cpuEnd - cpuAtWarm) / rest,
                player.outputState().failedTries(), player.coresCreated());
    return 0;
}

std::optional<Figures> runChild(const QString& self, const QString& song, bool failing,
                                int seconds) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (failing) {
        env.remove(QStringLiteral("PLATTERIX_AUDIO"));
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse"));
        env.insert(QStringLiteral("PIPEWIRE_REMOTE"), QStringLiteral("/nonexistent/pipewire"));
    } else {
        env.insert(QStringLiteral("PLATTERIX_AUDIO"), QStringLiteral("null"));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(self, {QStringLiteral("--child"), failing ? QStringLiteral("failing")
                                                           : QStringLiteral("null"),
                         QString::number(seconds), song});
    if (!process.waitForFinished((seconds + 60) * 1000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    const QList<QByteArray> f = process.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 6) return std::nullopt;
    return Figures{f[0].toDouble(), f[1].toDouble(), f[2].toDouble(),
                   f[3].toDouble(), f[4].toInt(),    f[5].toInt()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0) {
        return child(QString::fromLocal8Bit(argv[4]), qstrcmp(argv[2], "failing") == 0,
                     std::max(kWarmSeconds + 1, atoi(argv[3])), argc, argv);
    }
    const platterix::bench::Rounds chosen =
        platterix::bench::ReadRounds(argc, argv, {60, 3}, kWarmSeconds + 5);
    const int seconds = chosen.seconds;
    const int rounds = chosen.rounds;
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString song = temp.path() + QStringLiteral("/song.mp3");
    // Long enough to play through the whole measurement on the null output.
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"),
                                      QStringLiteral("44100"), QStringLiteral("-c"),
                                      QStringLiteral("2"), song, QStringLiteral("synth"),
                                      QString::number(seconds + 30), QStringLiteral("sine"),
                                      QStringLiteral("440")});
    if (!sox.waitForFinished(120000) || sox.exitCode() != 0) {
        std::fprintf(stderr, "sox could not make the song\n");
        return 1;
    }

    platterix::bench::PrintRoundsAndLoad(chosen);
    std::printf("round output  end MB  growth MB  CPU%% first %ds  CPU%% after  tries  cores\n",
                kWarmSeconds);
    std::vector<double> endNull, endFailing, extra, growthNull, growthFailing, warmNull,
        warmFailing, restNull, restFailing;
    for (int round = 1; round <= rounds; ++round) {
        for (const bool failing : {false, true}) {
            const std::optional<Figures> f =
                runChild(QCoreApplication::applicationFilePath(), song, failing, seconds);
            if (!f) {
                std::fprintf(stderr, "round %d (%s) did not finish\n", round,
                             failing ? "failing" : "null");
                return 1;
            }
            std::printf("%5d %-7s %7.1f %10.1f %15.2f %12.2f %6d %6d\n", round,
                        failing ? "failing" : "null", f->endMb, f->growthMb, f->cpuWarm,
                        f->cpuRest, f->tries, f->cores);
            std::fflush(stdout);
            (failing ? endFailing : endNull).push_back(f->endMb);
            (failing ? growthFailing : growthNull).push_back(f->growthMb);
            (failing ? warmFailing : warmNull).push_back(f->cpuWarm);
            (failing ? restFailing : restNull).push_back(f->cpuRest);
            if (failing) extra.push_back(f->endMb - endNull.back());
        }
    }
    std::printf("medians and ranges over %d rounds:\n", rounds);
    platterix::bench::PrintSpread("resident at the end, null output", endNull, "MB");
    platterix::bench::PrintSpread("resident at the end, failing output", endFailing, "MB");
    platterix::bench::PrintSpread("failing less null, same round", extra, "MB");
    platterix::bench::PrintSpread("growth after the warm-up, null", growthNull, "MB");
    platterix::bench::PrintSpread("growth after the warm-up, failing", growthFailing, "MB");
    platterix::bench::PrintSpread("CPU first 10 s, null", warmNull, "%");
    platterix::bench::PrintSpread("CPU first 10 s, failing", warmFailing, "%");
    platterix::bench::PrintSpread("CPU after, null", restNull, "%");
    platterix::bench::PrintSpread("CPU after, failing", restFailing, "%");
    return 0;
}
