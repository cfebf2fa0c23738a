#include "program_config.h"

#include "platform/atomic_file.h"
#include "platform/operator_notices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace platterix {

namespace {

// Far more than the few choices the file holds; anything larger is not ours.
constexpr qint64 kMaxConfigBytes = 1 << 20;

}  // namespace

QString ProgramConfig::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/platterix/platterix.conf");
}

ProgramConfig::ProgramConfig(QString path) : path_(std::move(path)) {
    const QFileInfo info(path_);
    if (!info.exists()) return;
    QFile file(path_);
    if (!info.isFile() || info.size() > kMaxConfigBytes || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFiles).noquote() << "Ignoring the program's configuration" << path_
                                     << "(not a readable file of at most 1 MiB)";
        return;
    }
    const QByteArray bytes = file.read(kMaxConfigBytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        qCWarning(lcFiles).noquote() << "Ignoring the program's configuration" << path_
                                     << "(not UTF-8 text)";
        return;
    }
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) continue;
        values_.insert(line.left(equals).trimmed().toString(),
                       line.mid(equals + 1).trimmed().toString());
    }
}

QString ProgramConfig::value(const QString& key, const QString& fallback) const {
    return values_.value(key, fallback);
}

bool ProgramConfig::flag(const QString& key, bool fallback) const {
    const QString text = values_.value(key);
    if (text == u"true") return true;
    if (text == u"false") return false;
    return fallback;
}

QStringList ProgramConfig::keys(const QString& prefix) const {
    QStringList matching;
    for (auto it = values_.lowerBound(prefix); it != values_.end() && it.key().startsWith(prefix);
         ++it) {
        matching << it.key();
    }
    return matching;
}

bool ProgramConfig::setValue(const QString& key, const QString& value) {
    // Keys and values are single lines; a line break would make a second entry.
    QString clean = value;
    clean.replace(u'\n', u' ').replace(u'\r', u' ');
    values_.insert(key, clean.trimmed());
    return save();
}

bool ProgramConfig::setFlag(const QString& key, bool on) {
    return setValue(key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

bool ProgramConfig::remove(const QString& key) {
    if (values_.remove(key) == 0) return true;
    return save();
}

bool ProgramConfig::save() const {
    QByteArray bytes;
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    }
    QDir().mkpath(QFileInfo(path_).path());
    if (ReplaceFileAtomically(path_, bytes, 0600)) return true;
    qCWarning(lcFiles).noquote() << "Could not write the program's configuration" << path_;
    return false;
}

}  // namespace platterix
