// The silence between two songs as a listener would hear it: two tones (0.5 s, made by sox)
// played end to end into libmpv's PCM output, and the longest silence between the last sound
// of the first and the first sound of the second, in milliseconds, with the frames lost or
// added. Two ways in the same run, three rounds each:
//   before: libmpv as the player set it up until now (gapless audio off; the next song
//           opened from the end-of-file event of the one before);
//   now:    the player (MpvMediaPlayer), the next song prepared while the first plays.
// Cases: the same format twice, and 44.1 kHz followed by 48 kHz.

#include "gap_tones.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/mpv_media_player.h"
#include "support/pcm_silence.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

constexpr double kSeconds = 0.5;
constexpr int kRounds = 3;
constexpr int kRate = platterix::kPcmOutputRate;

struct Figure {
    double silenceMs;
    long long frameError;
};

// The player as it was: gapless audio off, one file at a time, the next one loaded when the
// end of the one before is read.
Figure Before(const QStringList& natives, const QString& pcm) {
    QFile::remove(pcm);
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    const QByteArray file = QFile::encodeName(pcm);
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"}, {"idle", "yes"}, {"vo", "null"}, {"gapless-audio", "no"},
        {"ao", "pcm"}, {"ao-pcm-file", file.constData()}, {"ao-pcm-waveheader", "no"},
        {"ao-pcm-append", "yes"}, {"audio-format", "s16"}, {"audio-channels", "stereo"},
        {"audio-samplerate", "48000"}};
    for (const auto& [name, value] : options) mpv_set_option_string(mpv, name, value);
    mpv_initialize(mpv);
    int next = 0;
    const auto load = [&] {
        const QByteArray song = QFile::encodeName(natives.at(next++));
        const char* args[] = {"loadfile", song.constData(), "replace", nullptr};
        mpv_command(mpv, args);
    };
    load();
    for (;;) {
        const mpv_event* event = mpv_wait_event(mpv, 10);
        if (event->event_id == MPV_EVENT_NONE) break;
        if (event->event_id != MPV_EVENT_END_FILE) continue;
        if (next == natives.size()) break;
        load();
    }
    mpv_terminate_destroy(mpv);
    const auto heard = platterix::testing::ListenToFile(pcm);
    return {heard.ms(heard.longestInnerSilence, kRate),
            heard.frames - static_cast<long long>(natives.size() * kSeconds * kRate)};
}

Figure Now(platterix::FileSystem& fs, const QStringList& songs, const QString& pcm) {
    QFile::remove(pcm);
    qputenv("PLATTERIX_AUDIO", "pcm:" + QFile::encodeName(pcm));
    {
        platterix::MpvMediaPlayer player(fs);
        QEventLoop loop;
        int next = 0;
        const auto open = [&] {
            player.open(songs.at(next++));
            player.prepareNext(next < songs.size() ? songs.at(next) : QString());
        };
        QObject::connect(&player, &platterix::MediaPlayer::endOfStream, &loop, [&] {
            if (next == songs.size()) {
                loop.quit();
                return;
            }
            open();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        open();
        loop.exec();
    }
    const auto heard = platterix::testing::ListenToFile(pcm);
    return {heard.ms(heard.longestInnerSilence, kRate),
            heard.frames - static_cast<long long>(songs.size() * kSeconds * kRate)};
}

void Report(const char* label, std::vector<Figure> figures) {
    std::sort(figures.begin(), figures.end(),
              [](const Figure& a, const Figure& b) { return a.silenceMs < b.silenceMs; });
    long long lost = 0;
    for (const Figure& f : figures) lost = std::max(lost, std::abs(f.frameError));
    std::printf("  %-7s silence median %.3f ms (range %.3f-%.3f ms), frames lost or added: at most %lld\n",
                label, figures[figures.size() / 2].silenceMs, figures.front().silenceMs,
                figures.back().silenceMs, lost);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/c");
    if (!platterix::bench::MakeGapTones(root, kSeconds)) return 1;
    platterix::FileSystem fs(platterix::DriveMap::parse(QStringLiteral("c=") + root), root);
    const QString pcm = temp.path() + QStringLiteral("/out.raw");
    const struct {
        const char* name;
        QStringList songs;
    } cases[] = {{"44.1 kHz flac, then the same format", {"a.flac", "b.flac"}},
                 {"44.1 kHz flac, then 48 kHz flac", {"a.flac", "c.flac"}}};
    for (const auto& c : cases) {
        QStringList natives;
        QStringList songs;
        for (const QString& song : c.songs) {
            natives << root + u'/' + song;
            songs << QStringLiteral("c:\\") + song;
        }
        std::vector<Figure> before;
        std::vector<Figure> now;
        for (int round = 0; round < kRounds; ++round) {
            before.push_back(Before(natives, pcm));
            now.push_back(Now(fs, songs, pcm));
        }
        std::printf("%s (%d rounds, two %.1f s tones, PCM output at %d Hz):\n", c.name, kRounds,
                    kSeconds, kRate);
        Report("before", before);
        Report("now", now);
    }
    return 0;
}
