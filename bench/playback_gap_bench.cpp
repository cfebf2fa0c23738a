// The silence between songs: 50 short songs (0.3 s, made by sox) played back to back through
// the real player, each opened from the end-of-stream handler of the one before, as the
// jukebox does. Prints the median and the maximum gap from an end of stream to the next
// song's start, in milliseconds. Sound goes to libmpv's null output in real time unless
// PLATTERIX_AUDIO says otherwise. With --prepared each next song is prepared while the one
// before plays, as the jukebox does now (without it: opened only when the last one ended).

#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSongs = 50;
constexpr double kSeconds = 0.3;

// The tone counts only if sox ends normally within 60 s with exit code 0 and leaves a non-empty
// file, so the same check also tells whether sox can write mp3.
bool makeTone(const QString& nativePath, int frequency) {
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
               QStringLiteral("-c"), QStringLiteral("2"), nativePath, QStringLiteral("synth"),
               QString::number(kSeconds), QStringLiteral("sine"), QString::number(frequency)});
    return sox.waitForFinished(60000) && sox.exitStatus() == QProcess::NormalExit &&
           sox.exitCode() == 0 && QFileInfo(nativePath).size() > 0;
}

// Takes a copy to sort; with an even count it averages the two middle values, so {1, 2, 3, 4}
// gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made, and only when the caller has not chosen already.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("PLATTERIX_AUDIO")) qputenv("PLATTERIX_AUDIO", "null");
    QApplication app(argc, argv);
    const bool prepared = app.arguments().contains(QStringLiteral("--prepared"));

    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/c");
    QDir().mkpath(root);
    QStringList formats{QStringLiteral("ogg"), QStringLiteral("flac"), QStringLiteral("wav")};
    // When the mp3 probe succeeds, mp3 goes first, so the formats cycle mp3, ogg, flac, wav.
    if (makeTone(root + QStringLiteral("/probe.mp3"), 440)) {
        formats.prepend(QStringLiteral("mp3"));
    } else {
        std::printf("sox cannot write mp3 here: mp3 left out\n");
    }
    QStringList songs;
    for (int i = 0; i < kSongs; ++i) {
        // Formats rotate by index: with mp3 present song05 is ogg (5 % 4 = 1), without it song05
        // is wav (5 % 3 = 2).
        const QString name = QStringLiteral("song%1.%2")
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(formats.at(i % formats.size()));
        // Each song has its own pitch, 220 Hz for song00 up to 1200 Hz for song49.
        if (!makeTone(root + u'/' + name, 220 + 20 * i)) {
            std::fprintf(stderr, "sox could not make %s\n", qPrintable(name));
            return 1;
        }
        // Songs are named by drive letter; the FileSystem below maps c: to the folder they were
        // written in.
        songs << QStringLiteral("c:\\") + name;
    }

    platterix::FileSystem fs(platterix::DriveMap::parse(QStringLiteral("c=") + root), root);
    platterix::MpvMediaPlayer player(fs);
    if (!player.setupError().isEmpty()) {
        std::fprintf(stderr, "player: %s\n", qPrintable(player.setupError()));
        return 1;
    }

    QElapsedTimer clock;
    // -1 means no end is waiting, so the first song's start adds no gap.
    qint64 endedAt = -1;
    int opened = 0;
    int started = 0;
    std::vector<double> gaps;
    QString slowest;
    QObject::connect(&player, &platterix::MediaPlayer::newStream, [&] {
        ++started;
        if (endedAt >= 0) {
            gaps.push_back((clock.nsecsElapsed() - endedAt) / 1e6);
            if (gaps.back() >= *std::max_element(gaps.begin(), gaps.end())) {
                // opened - 1 is the song just opened; a tie with the largest gap so far moves the
                // name to the later song.
                slowest = songs.at(opened - 1);
            }
        }
        endedAt = -1;
    });
    QObject::connect(&player, &platterix::MediaPlayer::endOfStream, [&] {
        // After the last song has ended the loop quits; 50 songs give 49 gaps.
        if (opened == kSongs) {
            app.quit();
            return;
        }
        // The end is stamped before open, so the gap includes the time open itself takes.
        endedAt = clock.nsecsElapsed();
        player.open(songs.at(opened++));
        if (prepared && opened < kSongs) player.prepareNext(songs.at(opened));
    });
    // The limit is the sound's length plus a minute: 50 x 0.3 s x 1000 + 60000 = 75000 ms.
    QTimer::singleShot(kSongs * kSeconds * 1000 + 60000, &app, [&] {
        std::fprintf(stderr, "gave up waiting after %d of %d songs\n", started, kSongs);
        app.exit(1);
    });

    clock.start();
    // opened becomes 1 here, so the first end-of-stream opens song01.
    player.open(songs.at(opened++));
    if (prepared) player.prepareNext(songs.at(opened));
    const int rc = app.exec();
    const double total = clock.nsecsElapsed() / 1e6;
    if (rc != 0) return rc;
    // A run counts only if every song started and at least one gap was measured.
    if (started != kSongs || gaps.empty()) {
        std::fprintf(stderr, "only %d of %d songs started\n", started, kSongs);
        return 1;
    }

    std::printf("songs: %d x %.1f s (%s), audio output: %s, %s\n", kSongs, kSeconds,
                qPrintable(formats.join(u'/')), qgetenv("PLATTERIX_AUDIO").constData(),
                prepared ? "next song prepared" : "next song opened at the end");
    std::printf("gap from end of stream to next start: median %.2f ms, max %.2f ms (%zu gaps)\n",
                median(gaps), *std::max_element(gaps.begin(), gaps.end()), gaps.size());
    std::printf("slowest start: %s\n", qPrintable(slowest));
    // The total set against 15000 ms of sound shows the time all the gaps and starts added.
    std::printf("total %.0f ms for %.0f ms of sound\n", total, kSongs * kSeconds * 1000);
    return 0;
}
