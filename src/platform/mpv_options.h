#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace platterix {

struct MpvOption {
    std::string name;
    std::string value;
    bool operator==(const MpvOption&) const = default;
};

// The options the player sets before libmpv starts, in order. Nothing of the user's mpv set-up,
// scripts, key bindings or on-screen controls takes part; no playback opens anything but the
// local file it is given: no network source, socket or multicast group. `audio` is PLATTERIX_AUDIO: "null" sends the sound nowhere in real time,
// "null-untimed" also lets songs end as fast as they decode; anything else keeps the default
// output. Video is drawn into memory for the small player to paint; libmpv opens no window.
// "pcm:/abs/file.raw" writes the sound into that file instead (raw 16-bit stereo samples
// at kPcmOutputRate, appended), as fast as it decodes, for measuring every sample; "pulse"
// sends it to the PulseAudio server that PULSE_SERVER names, in real time, for measuring
// what a listener hears (a recording of that server's sink).
std::vector<MpvOption> mpvOptions(const QByteArray& audio);

inline constexpr int kPcmOutputRate = 48000;

struct PcmFormat {
    int rate = kPcmOutputRate;
    int bits = 16;  // 16 or 32, signed
    int channels = 2;
};
// Raw samples without a header, in one fixed format, into `file` (an absolute path): the
// "pcm:" measurement file, or the pipe of a Snapcast stream.
std::vector<MpvOption> PcmFileOptions(const QByteArray& file, const PcmFormat& format, bool append);
// PLATTERIX_AUDIO picks libmpv's output itself (the operator's device is then left alone).
bool AudioOverridden(const QByteArray& audio);

// The file of a "pcm:" PLATTERIX_AUDIO; empty for anything else (a path that is not absolute
// included).
QByteArray PcmOutputFile(const QByteArray& audio);

}  // namespace platterix
