#pragma once

namespace platterix {

// The sound libraries under libmpv (ALSA, PipeWire) write their troubles straight to standard
// error, a dozen lines for every try of an output that is not there. The player tells the
// operator itself, once per change, so their lines go to the debug log of
// platterix.sound.library (QT_LOGGING_RULES="platterix.sound.library.debug=true" shows them) and PipeWire's own log stays off
// unless PIPEWIRE_DEBUG asks for it. Call once before libmpv opens an output.
void QuietSoundLibraries();

}  // namespace platterix
