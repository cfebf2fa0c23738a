// Checks the start of a PCM recording (raw 16-bit stereo at 48 kHz, as libmpv's PCM output
// writes it) for TRACKS tracks of SECONDS each that were cut from one tone: they must sound
// end to end with no silence and no click between them. Prints what it found.
//
//   pcm_check FILE TRACKS SECONDS
#include "support/pcm_silence.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: pcm_check FILE TRACKS SECONDS\n");
        return 2;
    }
    constexpr int kRate = 48000;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const long long frames = static_cast<long long>(atoi(argv[2]) * atof(argv[3]) * kRate);
    const QByteArray head = file.read(frames * 4);
    const auto heard = platterix::testing::ListenTo(head);
    // The tone's own largest step between two samples (half scale, 440 Hz at 48 kHz) is about
    // 950; a click is a jump far beyond it.
    std::printf("%lld frames (%lld wanted), longest silence %.3f ms, largest step %d\n",
                static_cast<long long>(heard.frames), frames,
                heard.ms(heard.longestInnerSilence, kRate), heard.largestStep);
    const bool whole = heard.frames == frames;
    return whole && heard.ms(heard.longestInnerSilence, kRate) < 1.0 && heard.largestStep < 1500 ? 0 : 1;
}
