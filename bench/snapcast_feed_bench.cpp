// What feeding all rooms costs: the real player feeds a private snapserver's pipe (one private
// snapclient writing what it plays into a file), against the same song on libmpv's null output
// (the baseline: local playback), each in a process of its own for the same time, in the same
// round. Prints per round the program's CPU share after a warm-up for both, and the time from
// a song chosen to its first sample at the client: for the first song (the control connection
// and the pipe opened with it) and for a song chosen while the pipe is open. Then the medians
// and ranges over the rounds.
//
//   snapcast_feed_bench [--seconds N] [--rounds N]
//
// The server's buffer is that of the private server (400 ms); a venue's is its own (1000 ms in
// the package's example), and adds to the time to the first sample one for one.

#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "spread.h"
#include "support/snap_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kWarmSeconds = 3;  // libmpv's start and the pipe's opening are left out

platterix::SoundChoices allRooms(quint16 port) {
    platterix::SoundChoices choices;
    choices.output = QString::fromUtf16(platterix::kSnapcastOutput);
    choices.snapcast = {QString(), port, platterix::testing::PrivateSnapServer::kStream};
    return choices;
}

// One player, one song, `seconds` long; prints its CPU share after the warm-up (percent).
int cpuChild(const QString& song, quint16 port, int seconds, int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = QFileInfo(song).absolutePath();
    platterix::FileSystem fs(platterix::DriveMap::parse(QStringLiteral("c=") + folder), folder);
    platterix::MpvMediaPlayer player(fs, port ? allRooms(port) : platterix::SoundChoices());
    bool lost = false;
    QObject::connect(&player, &platterix::MediaPlayer::soundOutputLost, [&] { lost = true; });
    double cpuAtWarm = 0;
    QElapsedTimer warm;
    QTimer::singleShot(kWarmSeconds * 1000, [&] {
        cpuAtWarm = platterix::bench::ProcessCpuSeconds();
        warm.start();
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    player.open(QStringLiteral("c:\\") + QFileInfo(song).fileName());
    app.exec();
    const double share = 100 * (platterix::bench::ProcessCpuSeconds() - cpuAtWarm) / (warm.elapsed() / 1000.0);
    if (lost || player.positionSeconds() < seconds - kWarmSeconds - 1) {
        std::fprintf(stderr, "the %s output did not play: %s\n", port ? "Snapcast" : "null",
                     qPrintable(player.soundOutputProblem()));
        return 2;
    }
    std::printf("%.3f\n", share);
    return 0;
}

// The first millisecond after `from` (a byte offset) of a raw 16-bit stereo file at 48 kHz
// where the chosen song's 1 kHz tone sounds (what the client still plays of an earlier song,
// at another pitch, is not taken for it).
std::optional<qint64> firstSound(const QString& file, qint64 from) {
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly) || !raw.seek(from - from % 4)) return std::nullopt;
    const QByteArray bytes = raw.readAll();
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    constexpr qsizetype kWindow = 480;  // 10 ms: a 1 kHz tone crosses zero 20 times
    const qsizetype frames = bytes.size() / 4;
    for (qsizetype start = 0; start + kWindow <= frames; start += 48) {
        int crossings = 0;
        int loudest = 0;
        for (qsizetype i = start + 1; i < start + kWindow; ++i) {
            crossings += (samples[2 * i - 2] < 0) != (samples[2 * i] < 0);
            loudest = std::max(loudest, std::abs(int(samples[2 * i])));
        }
        if (loudest > 2000 && crossings >= 17 && crossings <= 23) return from + start * 4;
    }
    return std::nullopt;
}

// The time from a song chosen to its first sample in the client's file: the first song, then
// a song chosen 2 s after the first ended. Prints both in milliseconds.
int latencyChild(const QString& folder, quint16 port, const QString& clientFile, int argc,
                 char** argv) {
    QApplication app(argc, argv);
    platterix::FileSystem fs(platterix::DriveMap::parse(QStringLiteral("c=") + folder), folder);
    platterix::MpvMediaPlayer player(fs, allRooms(port));
    std::vector<qint64> delays;
    QElapsedTimer chosen;
    qint64 from = 0;
    QTimer watch;
    const auto choose = [&] {
        from = QFileInfo(clientFile).size();
        chosen.start();
        player.open(QStringLiteral("c:\\short.wav"));
    };
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!chosen.isValid()) return;
        if (firstSound(clientFile, from)) {
            delays.push_back(chosen.elapsed());
            chosen.invalidate();
        } else if (chosen.elapsed() > 30000) {
            app.exit(2);
        }
    });
    QObject::connect(&player, &platterix::MediaPlayer::endOfStream, [&] {
        if (delays.size() == 2) {
            app.quit();
        } else {
            QTimer::singleShot(2000, choose);
        }
    });
    watch.start(2);
    choose();
    if (app.exec() != 0 || delays.size() != 2) {
        std::fprintf(stderr, "no sound reached the client: %s\n",
                     qPrintable(player.soundOutputProblem()));
        return 2;
    }
    std::printf("%lld %lld\n", static_cast<long long>(delays[0]),
                static_cast<long long>(delays[1]));
    return 0;
}

std::optional<QList<QByteArray>> runChild(const QStringList& arguments, bool nullOutput,
                                          int seconds) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PLATTERIX_BENCH_CHILD"), QStringLiteral("1"));
    if (nullOutput) {
        env.insert(QStringLiteral("PLATTERIX_AUDIO"), QStringLiteral("null"));
    } else {
        env.remove(QStringLiteral("PLATTERIX_AUDIO"));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished((seconds + 60) * 1000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput().trimmed().split(' ');
}

bool makeTone(const QString& file, int seconds, int frequency) {
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
               QStringLiteral("16"), file, QStringLiteral("synth"), QString::number(seconds),
               QStringLiteral("sine"), QString::number(frequency)});
    return sox.waitForFinished(120000) && sox.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && qstrcmp(argv[1], "--cpu") == 0) {
        return cpuChild(QString::fromLocal8Bit(argv[2]), quint16(atoi(argv[3])),
                        std::max(kWarmSeconds + 2, atoi(argv[4])), argc, argv);
    }
    if (argc >= 5 && qstrcmp(argv[1], "--latency") == 0) {
        return latencyChild(QString::fromLocal8Bit(argv[2]), quint16(atoi(argv[3])),
                            QString::fromLocal8Bit(argv[4]), argc, argv);
    }
    // A child that did not understand its arguments never starts rounds of its own.
    if (qEnvironmentVariableIsSet("PLATTERIX_BENCH_CHILD")) {
        std::fprintf(stderr, "unknown child arguments\n");
        return 2;
    }
    const platterix::bench::Rounds chosen =
        platterix::bench::ReadRounds(argc, argv, {30, 3}, kWarmSeconds + 5);
    const int seconds = chosen.seconds;
    const int rounds = chosen.rounds;
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString song = temp.filePath(QStringLiteral("long.wav"));
    if (!makeTone(song, seconds + 30, 440) ||
        !makeTone(temp.filePath(QStringLiteral("short.wav")), 1, 1000)) {
        std::fprintf(stderr, "sox could not make the songs\n");
        return 1;
    }
    platterix::testing::PrivateSnapServer server(temp.path());
    if (const QString problem = server.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const QString clientFile = temp.filePath(QStringLiteral("room.raw"));
    if (const QString problem = server.startClient(QStringLiteral("room"), clientFile);
        !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const QString port = QString::number(server.controlPort());

    platterix::bench::PrintRoundsAndLoad(chosen);
    std::printf("round  CPU%% null  CPU%% Snapcast  extra  first song ms  next song ms\n");
    std::vector<double> local, fed, extra, first, next;
    for (int round = 1; round <= rounds; ++round) {
        const auto cpu = [&](const QString& portArgument) -> std::optional<double> {
            const auto out = runChild({QStringLiteral("--cpu"), song, portArgument,
                                       QString::number(seconds)},
                                      portArgument == u"0", seconds);
            if (!out || out->size() != 1) return std::nullopt;
            return out->at(0).toDouble();
        };
        const std::optional<double> a = cpu(QStringLiteral("0"));
        const std::optional<double> b = cpu(port);
        const auto times = runChild({QStringLiteral("--latency"), temp.path(), port, clientFile},
                                    false, 60);
        if (!a || !b || !times || times->size() != 2) {
            std::fprintf(stderr, "round %d did not finish\n", round);
            return 1;
        }
        local.push_back(*a);
        fed.push_back(*b);
        extra.push_back(*b - *a);
        first.push_back(times->at(0).toDouble());
        next.push_back(times->at(1).toDouble());
        std::printf("%5d %10.2f %14.2f %6.2f %14.0f %13.0f\n", round, *a, *b, *b - *a,
                    first.back(), next.back());
        std::fflush(stdout);
    }
    std::printf("medians and ranges over %d rounds:\n", rounds);
    platterix::bench::PrintSpread("CPU, local playback on the null output", local, "%");
    platterix::bench::PrintSpread("CPU, feeding Snapcast", fed, "%");
    platterix::bench::PrintSpread("extra CPU of feeding, same round", extra, "% of one core");
    platterix::bench::PrintSpread("first song chosen to its first sample", first, "ms");
    platterix::bench::PrintSpread("next song chosen to its first sample", next, "ms");
    return 0;
}
