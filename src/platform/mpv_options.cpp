#include "mpv_options.h"

namespace platterix {

std::vector<MpvOption> mpvOptions(const QByteArray& audio) {
    std::vector<MpvOption> options{
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"osc", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        {"audio-display", "no"},
        // With gapless audio the end of a file is reported before its sound has finished.
        {"gapless-audio", "no"},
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
    return options;
}

}  // namespace platterix
