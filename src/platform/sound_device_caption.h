#pragma once

#include <QString>

namespace platterix {

// How the Sound Output menu names a device: its description as a person reads it, with the
// device's own name after it in brackets only when the description does not already say it
// ("Default (alsa)" for alsa, not "Default (alsa) (alsa)"); the name alone without a
// description.
QString SoundDeviceCaption(const QString& name, const QString& description);

}  // namespace platterix
