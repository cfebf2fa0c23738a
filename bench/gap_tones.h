#pragma once

#include "support/tone.h"

#include <QDir>
#include <QString>

#include <cstdio>

namespace platterix::bench {

// The songs the gap benches play, made by sox in `root` (the folder mapped to c:): two of one
// format and one at another rate, so that a change of format is measured too.
//   a.flac 44.1 kHz 440 Hz, b.flac 44.1 kHz 550 Hz, c.flac 48 kHz 660 Hz
inline bool MakeGapTones(const QString& root, double seconds) {
    QDir().mkpath(root);
    const struct {
        const char* file;
        int rate;
        int frequency;
    } tones[] = {{"a.flac", 44100, 440}, {"b.flac", 44100, 550}, {"c.flac", 48000, 660}};
    for (const auto& tone : tones) {
        const QString path = root + u'/' + QLatin1String(tone.file);
        if (!platterix::testing::MakeTone(path, seconds, tone.rate, 2, tone.frequency)) {
            std::fprintf(stderr, "sox could not make %s\n", tone.file);
            return false;
        }
    }
    return true;
}

}  // namespace platterix::bench
