#include "sound_config.h"

#include <algorithm>

namespace platterix {
namespace {

const QString kOutputKey = QStringLiteral("sound/output");
const QString kEvenLoudnessKey = QStringLiteral("sound/evenLoudness");
const QString kSnapcastHostKey = QStringLiteral("sound/snapcastServer");
const QString kSnapcastPortKey = QStringLiteral("sound/snapcastPort");
const QString kSnapcastStreamKey = QStringLiteral("sound/snapcastStream");

// A host name or address: letters, digits and . - : only (no options, no paths, no spaces).
bool PlainHost(const QString& host) {
    return host.size() <= 253 && std::all_of(host.begin(), host.end(), [](QChar c) {
               return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':';
           }) && !host.startsWith(u'-');
}

}  // namespace

SoundChoices ReadSoundChoices(const ProgramConfig& config) {
    SoundChoices choices;
    choices.output = config.value(kOutputKey);
    if (choices.output == u"auto") choices.output.clear();
    choices.evenLoudness = config.flag(kEvenLoudnessKey, false);
    choices.snapcast = ReadSnapcastTarget(config);
    return choices;
}

SnapcastTarget ReadSnapcastTarget(const ProgramConfig& config) {
    SnapcastTarget target;
    const QString host = config.value(kSnapcastHostKey).trimmed();
    if (PlainHost(host)) target.host = host;
    bool ok = false;
    const int port = config.value(kSnapcastPortKey).toInt(&ok);
    if (ok && port >= 1 && port <= 65535) target.port = static_cast<quint16>(port);
    const QString stream = config.value(kSnapcastStreamKey).trimmed();
    if (!stream.isEmpty() && stream.size() <= 128) target.stream = stream;
    return target;
}

bool RememberSnapcastTarget(ProgramConfig& config, const SnapcastTarget& target) {
    if (!PlainHost(target.host) || target.port == 0 || target.stream.trimmed().isEmpty() ||
        target.stream.size() > 128) {
        return false;
    }
    config.setValue(kSnapcastHostKey, target.host);
    config.setValue(kSnapcastPortKey, QString::number(target.port));
    config.setValue(kSnapcastStreamKey, target.stream.trimmed());
    return true;
}

void RememberSoundOutput(ProgramConfig& config, const QString& device) {
    if (device.isEmpty() || device == u"auto") {
        config.remove(kOutputKey);
    } else {
        config.setValue(kOutputKey, device);
    }
}

void RememberEvenLoudness(ProgramConfig& config, bool on) {
    config.setFlag(kEvenLoudnessKey, on);
}

}  // namespace platterix
