#include "platform/sound_device_caption.h"

namespace platterix {

QString SoundDeviceCaption(const QString& name, const QString& description) {
    const QString shown = description.simplified();
    if (shown.isEmpty()) return name;
    if (shown.contains(name, Qt::CaseInsensitive)) return shown;
    // "alsa/hw:0,0" described as "... (hw:0,0)": the part after the output's driver is said.
    const qsizetype slash = name.indexOf(u'/');
    if (slash > 0 && slash + 1 < name.size() && shown.contains(name.mid(slash + 1), Qt::CaseInsensitive)) {
        return shown;
    }
    return QStringLiteral("%1 (%2)").arg(shown, name);
}

}  // namespace platterix
