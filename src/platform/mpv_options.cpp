#include "mpv_options.h"


namespace platterix {

std::vector<MpvOption> mpvOptions(const QByteArray& audio) {
    std::vector<MpvOption> options{
        {"config", "no"},
        {"load-scripts", "no"},
        // libmpv's own scripts (the statistics overlay, the console, automatic profiles)
        // would each keep a Lua interpreter and its thread for nothing the jukebox uses.
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"osc", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        {"audio-display", "no"},
        // One song runs into the next without a gap: the output stays open across files, in
        // the format of the first (later ones are resampled to it). The end of a file is then
        // reported once it is decoded, a moment before its sound has finished; the next file
        // is queued behind it in libmpv's playlist, so nothing is cut off.
        {"gapless-audio", "yes"},
        // A playlist, archive or reference file handed over as a song must not make the
        // player open the files or addresses it names.
        {"access-references", "no"},
        // FFmpeg opens nothing of its own but local files: a song whose content names network
        // sources (an SDP description names RTP ports and multicast groups) would otherwise
        // make the player listen on them and wait for ever. Such a file fails like any
        // unplayable one. The song itself is read through libmpv's own file access.
        {"demuxer-lavf-o", "protocol_whitelist=file"},
        // Video only through the render interface, into the small player: an output driver
        // of its own choosing would open a window of its own.
        {"vo", "libmpv"},
    };
    if (audio == "null" || audio == "null-untimed") options.push_back({"ao", "null"});
    if (audio == "null-untimed") options.push_back({"ao-null-untimed", "yes"});
    if (audio == "pulse") options.push_back({"ao", "pulse"});
    if (const QByteArray file = PcmOutputFile(audio); !file.isEmpty()) {
        // Appended, so that a measurement reads every song's sound end to end in one file.
        // Untimed: songs end as fast as they decode.
        for (MpvOption& option : PcmFileOptions(file, {kPcmOutputRate, 16, 2}, true)) {
            options.push_back(std::move(option));
        }
    }
    return options;
}

std::vector<MpvOption> PcmFileOptions(const QByteArray& file, const PcmFormat& format,
                                      bool append) {
    return {
        {"ao", "pcm"},
        {"ao-pcm-file", file.toStdString()},
        {"ao-pcm-waveheader", "no"},
        {"ao-pcm-append", append ? "yes" : "no"},
        {"audio-format", format.bits == 32 ? "s32" : "s16"},
        {"audio-channels", format.channels == 1 ? "mono" : "stereo"},
        {"audio-samplerate", std::to_string(format.rate)},
    };
}

bool AudioOverridden(const QByteArray& audio) {
    return audio == "null" || audio == "null-untimed" || audio == "pulse" ||
           !PcmOutputFile(audio).isEmpty();
}

QByteArray PcmOutputFile(const QByteArray& audio) {
    static constexpr char kPrefix[] = "pcm:";
    if (!audio.startsWith(kPrefix)) return {};
    const QByteArray file = audio.mid(int(sizeof kPrefix) - 1);
    // Only an absolute path: nothing of it is read as an option or a protocol.
    return file.startsWith('/') ? file : QByteArray();
}

}  // namespace platterix
