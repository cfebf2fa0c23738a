/*
 * Routes ALSA's error messages into a Qt logging category that stays silent unless its debug level
 * is on, and keeps PipeWire's own logging at level 0 unless the environment already sets it.
 */
#include "sound_library_quiet.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace platterix {
namespace {

// Off unless asked for: QT_LOGGING_RULES="platterix.sound.library.debug=true".
Q_LOGGING_CATEGORY(lcSoundLibrary, "platterix.sound.library", QtInfoMsg)

void alsaMessage(const char* file, int line, const char* function, int err, const char* format,
                 ...) {
    // Checked first, so nothing is formatted when the debug level is off; longer messages are cut
    // to 511 characters.
    if (!lcSoundLibrary().isDebugEnabled()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcSoundLibrary, "ALSA %s:%d (%s): %s%s%s", file, line, function, text, err ? ": " : "",
            err ? snd_strerror(err) : "");
}

}  // namespace

void QuietSoundLibraries() {
    snd_lib_error_set_handler(&alsaMessage);
    if (!qEnvironmentVariableIsSet("PIPEWIRE_DEBUG")) qputenv("PIPEWIRE_DEBUG", "0");
}

}  // namespace platterix
