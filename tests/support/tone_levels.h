#pragma once

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

namespace platterix::testing {

// How loud each of a few sine tones is, window by window, in raw 16-bit stereo samples (the
// left channel): one tone per song, so that two songs sounding at once can be told apart.
class ToneLevels {
public:
    static constexpr int kWindowFrames = 960;  // 20 ms at 48 kHz

    ToneLevels(const QByteArray& pcm, int rate, const std::vector<double>& frequencies)
        : rate_(rate) {
        const std::size_t frames = std::size_t(pcm.size() / 4);
        std::vector<std::int16_t> samples(frames * 2);
        if (frames > 0) std::memcpy(samples.data(), pcm.constData(), frames * 4);
        for (const double frequency : frequencies) {
            std::vector<double> levels;
            const double k = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
            for (std::size_t start = 0; start + kWindowFrames <= frames; start += kWindowFrames) {
                // Goertzel: the amplitude of one frequency in the window (1 = full scale),
                // through a Hann window so that a neighbouring tone does not leak in.
                double s1 = 0;
                double s2 = 0;
                for (std::size_t i = start; i < start + kWindowFrames; ++i) {
                    const double hann =
                        0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i - start) /
                                             (kWindowFrames - 1));
                    const double s0 = hann * samples[2 * i] / 32768.0 + k * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                const double power = std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2);
                levels.push_back(4 * std::sqrt(power) / kWindowFrames);
            }
            levels_.push_back(std::move(levels));
        }
    }

    int windows() const { return levels_.empty() ? 0 : int(levels_.front().size()); }
    double level(int tone, int window) const { return levels_[std::size_t(tone)][std::size_t(window)]; }
    double seconds(int window) const { return double(window) * kWindowFrames / rate_; }

    // The first and the last window where the tone is at least `fraction` of `full`, and
    // stays so for kHeld windows (a click sounds in every tone for a moment).
    static constexpr int kHeld = 3;
    std::optional<int> first(int tone, double full, double fraction = 0.1) const {
        for (int w = 0; w + kHeld <= windows(); ++w) {
            if (held(tone, w, fraction * full)) return w;
        }
        return std::nullopt;
    }
    std::optional<int> last(int tone, double full, double fraction = 0.1) const {
        for (int w = windows() - kHeld; w >= 0; --w) {
            if (held(tone, w, fraction * full)) return w + kHeld - 1;
        }
        return std::nullopt;
    }
    // The tone's steady level: the median over the middle third of where it sounds.
    double steady(int tone) const {
        const std::optional<int> from = first(tone, peak(tone));
        const std::optional<int> to = last(tone, peak(tone));
        if (!from || !to || *to <= *from) return 0;
        const int third = (*to - *from) / 3;
        std::vector<double> middle;
        for (int w = *from + third; w <= *to - third; ++w) middle.push_back(level(tone, w));
        if (middle.empty()) return 0;
        std::nth_element(middle.begin(), middle.begin() + long(middle.size() / 2), middle.end());
        return middle[middle.size() / 2];
    }

private:
    bool held(int tone, int from, double least) const {
        for (int w = from; w < from + kHeld; ++w) {
            if (level(tone, w) < least) return false;
        }
        return true;
    }
    double peak(int tone) const {
        const std::vector<double>& l = levels_[std::size_t(tone)];
        return l.empty() ? 0 : *std::max_element(l.begin(), l.end());
    }

    int rate_;
    std::vector<std::vector<double>> levels_;
};

// One song fading into the next, as heard: how long both sound together (each at least a
// tenth of its steady level), and the lowest and highest power of the two together against
// either alone (1: as loud; equal power keeps it there, a straight fade sinks to 0.5).
struct FadeHeard {
    double overlapSeconds = 0;  // negative: a pause between them
    double lowestPower = 0;
    double highestPower = 0;
    double startsAt = 0;  // seconds into the recording, where the incoming song comes in
};

inline FadeHeard HearFade(const ToneLevels& levels, int outgoing, int incoming) {
    FadeHeard heard;
    const double fullOut = levels.steady(outgoing);
    const double fullIn = levels.steady(incoming);
    const std::optional<int> in = levels.first(incoming, fullIn);
    const std::optional<int> out = levels.last(outgoing, fullOut);
    if (!in || !out || fullOut <= 0 || fullIn <= 0) return heard;
    heard.startsAt = levels.seconds(*in);
    heard.overlapSeconds = levels.seconds(*out) - levels.seconds(*in);
    heard.lowestPower = 1e9;
    heard.highestPower = 0;
    for (int w = *in; w <= *out; ++w) {
        const double a = levels.level(outgoing, w) / fullOut;
        const double b = levels.level(incoming, w) / fullIn;
        const double power = a * a + b * b;
        heard.lowestPower = std::min(heard.lowestPower, power);
        heard.highestPower = std::max(heard.highestPower, power);
    }
    if (*out < *in) heard.lowestPower = heard.highestPower = 0;
    return heard;
}

}  // namespace platterix::testing
