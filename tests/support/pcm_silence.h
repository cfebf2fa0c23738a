#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platterix::testing {

// What a listener would hear in raw 16-bit stereo samples (libmpv's PCM output): how many
// frames there are, and the longest run of silence between the first and the last sound.
struct PcmListening {
    std::int64_t frames = 0;
    std::int64_t longestInnerSilence = 0;  // frames
    std::int64_t silenceAt = -1;           // first frame of that run
    std::int64_t firstSound = -1;          // the first frame that is not quiet
    std::int64_t lastSound = -1;           // and the last
    int largestStep = 0;                   // the largest jump from one sample to the next

    double ms(std::int64_t count, int rate) const { return count * 1000.0 / rate; }
    // Seconds from the first sound to the end of the last.
    double soundSeconds(int rate) const {
        return firstSound < 0 ? 0.0 : double(lastSound - firstSound + 1) / rate;
    }
};

// Quiet means below `threshold` on both channels (a sine at half scale is that quiet for at
// most a frame at each zero crossing).
inline PcmListening ListenTo(const QByteArray& pcm, int threshold = 64) {
    PcmListening heard;
    const auto count = static_cast<std::int64_t>(pcm.size() / 4);
    heard.frames = count;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count * 2));
    if (count > 0) std::memcpy(samples.data(), pcm.constData(), std::size_t(count) * 4);
    const auto quiet = [&](std::int64_t i) {
        return std::abs(samples[std::size_t(2 * i)]) < threshold &&
               std::abs(samples[std::size_t(2 * i + 1)]) < threshold;
    };
    std::int64_t first = 0;
    while (first < count && quiet(first)) ++first;
    std::int64_t last = count - 1;
    while (last > first && quiet(last)) --last;
    if (first < count) {
        heard.firstSound = first;
        heard.lastSound = last;
    }
    std::int64_t run = 0;
    for (std::int64_t i = first; i <= last; ++i) {
        if (i > first) {
            const int step = std::abs(samples[std::size_t(2 * i)] - samples[std::size_t(2 * i - 2)]);
            if (step > heard.largestStep) heard.largestStep = step;
        }
        run = quiet(i) ? run + 1 : 0;
        if (run > heard.longestInnerSilence) {
            heard.longestInnerSilence = run;
            heard.silenceAt = i - run + 1;
        }
    }
    return heard;
}

inline PcmListening ListenToFile(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return ListenTo(in.readAll());
}

}  // namespace platterix::testing
