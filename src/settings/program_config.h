#pragma once

#include <QMap>
#include <QString>

namespace platterix {

// The program's own choices that c:\Platterix.ini has no place for (sound output, even
// loudness, remembered drive letters): one small file of `key=value` lines in the user's
// configuration folder. Written atomically on every change; read leniently: a line that is
// not `key=value` is skipped, and a file that cannot be read as text is ignored with one line
// on standard error. Keys are free-form names such as "sound/output".
class ProgramConfig {
public:
    // $XDG_CONFIG_HOME/platterix/platterix.conf (~/.config/... when unset).
    static QString defaultPath();

    // Reads the file at `path` (nothing when it is missing).
    explicit ProgramConfig(QString path = defaultPath());

    const QString& path() const { return path_; }
    QString value(const QString& key, const QString& fallback = QString()) const;
    bool flag(const QString& key, bool fallback = false) const;
    // Keys that begin with `prefix`, in order.
    QStringList keys(const QString& prefix) const;

    // Change, then write the whole file; false when the write failed (the value is kept in
    // memory all the same, and the next change writes again).
    bool setValue(const QString& key, const QString& value);
    bool setFlag(const QString& key, bool on);
    bool remove(const QString& key);

private:
    bool save() const;

    QString path_;
    QMap<QString, QString> values_;
};

}  // namespace platterix
