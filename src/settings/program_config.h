#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace platterix {

class OperatorNotices;

// The text of the program's configuration file, as read: the `key=value` lines, and every
// other line that holds something (not UTF-8, no key, a comment), kept byte for byte so that
// a write gives it back. Keys and values are trimmed; a key given twice keeps its last value.
struct ProgramConfigLines {
    QMap<QString, QString> values;
    QList<QByteArray> kept;      // without their line ends
    int firstKeptLine = 0;       // the line number (from 1) of the first kept line, 0 if none
};
ProgramConfigLines ParseProgramConfig(QByteArrayView text);
// The file's bytes for these values and kept lines: the values in key order, then the kept
// lines as they were, each line ending in a line feed.
QByteArray ProgramConfigText(const QMap<QString, QString>& values, const QList<QByteArray>& kept);

// The program's own choices that c:\Platterix.ini has no place for (sound output, even
// loudness, remembered drive letters): one small file of `key=value` lines in the user's
// configuration folder. Written atomically on every change, mode 0600.
//
// Read leniently, and nothing in it is lost: a line that cannot be read is kept as it is
// (reported once, on standard error). A file that cannot be read at all (not a regular file,
// larger than 1 MiB, not text, unreadable) is set aside under a new name before the first
// write, never replaced in place. A write that fails is reported once per cause: on standard
// error, or as the operator's notice when the program's notices are given. Keys are free-form
// names such as "sound/output".
class ProgramConfig {
public:
    static constexpr qint64 kMaxBytes = 1 << 20;

    // $XDG_CONFIG_HOME/platterix/platterix.conf (~/.config/... when unset).
    static QString defaultPath();

    // Reads the file at `path` (nothing when it is missing).
    explicit ProgramConfig(QString path = defaultPath(), OperatorNotices* notices = nullptr);

    const QString& path() const { return path_; }
    QString value(const QString& key, const QString& fallback = QString()) const;
    bool flag(const QString& key, bool fallback = false) const;
    // Keys that begin with `prefix`, in order.
    QStringList keys(const QString& prefix) const;

    // Change, then write the whole file; false when the write failed (the value is kept in
    // memory all the same, and the next change writes again).
    bool setValue(const QString& key, const QString& value);
    // Several changes with one write.
    bool setValues(const QList<std::pair<QString, QString>>& values);
    bool setFlag(const QString& key, bool on);
    bool remove(const QString& key);

    // The lines kept as they were because they could not be read.
    const QList<QByteArray>& keptLines() const { return kept_; }
    // Where the unreadable file was set aside; empty when it was not.
    const QString& setAsidePath() const { return setAside_; }
    // Why the last write failed; empty after a write that succeeded.
    const QString& writeProblem() const { return writeProblem_; }

private:
    void read();
    bool save();
    bool setUnreadableFileAside();
    void noteWrite(const QString& problem);

    QString path_;
    OperatorNotices* notices_ = nullptr;
    QMap<QString, QString> values_;
    QList<QByteArray> kept_;
    bool unreadableFile_ = false;  // something is at path_ that could not be read at all
    QString setAside_;
    QString writeProblem_;
};

}  // namespace platterix
