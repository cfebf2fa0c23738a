/*
 * Keeps the program's key=value configuration file in memory and writes it back whole on every
 * change. The constructor reads the file once; blank lines are dropped, and lines that fail to
 * decode or lack a key are kept as they are and written after the values. A file that cannot be
 * read at all is renamed aside before the first save, so its bytes are not overwritten. Each save
 * replaces the file atomically with mode 0600, and noteWrite reports a failure or a recovery once
 * per change of cause, through OperatorNotices when given, else the log.
 */
#include "program_config.h"

#include "platform/atomic_file.h"
#include "platform/error_text.h"
#include "platform/operator_notices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sys/stat.h>
#include <cerrno>

namespace platterix {

namespace {

// The name an unreadable file is set aside under: "<name>.unreadable", else with a number.
constexpr int kMaxSetAsideNames = 99;

QString reasonOf(int error) {
    // A path naming a folder gets its own wording; other codes go through ErrorText.
    return error == EISDIR ? QStringLiteral("it is not a regular file")
                           : ErrorText(error);
}

}  // namespace

ProgramConfigLines ParseProgramConfig(QByteArrayView text) {
    ProgramConfigLines lines;
    int number = 0;
    for (qsizetype start = 0; start < text.size();) {
        // Lines split on LF only; a CR before it stays in the line and is trimmed off keys and
        // values.
        qsizetype end = text.indexOf('\n', start);
        // A last line without a line break still counts.
        if (end < 0) end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        // Blank lines are counted too, so firstKeptLine matches the line number an editor shows.
        ++number;
        if (line.trimmed().isEmpty()) continue;
        // A fresh stateless decoder per line, so an error on one line does not mark the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        const qsizetype equals = decoded.indexOf(u'=');
        // equals > 0 rejects both a missing '=' and a line starting with '=', so an empty key is
        // never stored.
        const QString key = equals > 0 ? decoded.left(equals).trimmed() : QString();
        if (utf8.hasError() || key.isEmpty()) {
            lines.kept.append(line.toByteArray());
            if (lines.firstKeptLine == 0) lines.firstKeptLine = number;
            continue;
        }
        // A repeated key keeps its last value: a=1 then a=2 gives a=2, and a save writes it once.
        lines.values.insert(key, decoded.mid(equals + 1).trimmed());
    }
    return lines;
}

QByteArray ProgramConfigText(const QMap<QString, QString>& values, const QList<QByteArray>& kept) {
    QByteArray bytes;
    // Values come out in QMap key order, so a saved file is sorted by key; kept lines follow, each
    // with its own line break.
    for (auto it = values.begin(); it != values.end(); ++it) {
        bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    }
    for (const QByteArray& line : kept) bytes += line + '\n';
    return bytes;
}

QString ProgramConfig::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/platterix/platterix.conf");
}

ProgramConfig::ProgramConfig(QString path, OperatorNotices* notices)
    : path_(std::move(path)), notices_(notices) {
    // The file is read only here; later changes made to it by others are not seen and are replaced
    // by the next save.
    read();
}

void ProgramConfig::read() {
    const QFileInfo info(path_);
    // With nothing to read the values stay empty and the first save creates the file.
    if (!info.exists()) return;  // nothing yet (or a link to nothing: written through)
    QString problem;
    QByteArray bytes;
    QFile file(path_);
    // A FIFO or a device is never opened: it could block or never end.
    if (!info.isFile()) {
        problem = QStringLiteral("not a regular file");
    } else if (info.size() > kMaxBytes) {
        problem = QStringLiteral("larger than 1 MiB");
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        // Reading one byte past the limit catches a file that grew after the size check.
        bytes = file.read(kMaxBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            problem = file.errorString();
        } else if (bytes.size() > kMaxBytes) {
            problem = QStringLiteral("larger than 1 MiB");
        } else if (bytes.contains('\0')) {
            problem = QStringLiteral("not text");
        }
    }
    if (!problem.isEmpty()) {
        // Values stay empty; the flag makes the next save rename the file before writing.
        unreadableFile_ = true;
        qCWarning(lcFiles).noquote()
            << "The program's configuration" << path_ << "cannot be read (" + problem +
                   "); it is set aside under a new name before the first change is saved";
        return;
    }
    ProgramConfigLines lines = ParseProgramConfig(bytes);
    values_ = std::move(lines.values);
    kept_ = std::move(lines.kept);
    if (!kept_.isEmpty()) {
        qCWarning(lcFiles).noquote()
            << QStringLiteral("The program's configuration %1: %2 line(s) that cannot be read "
                              "(the first is line %3) are kept as they are")
                   .arg(path_)
                   .arg(kept_.size())
                   .arg(lines.firstKeptLine);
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
    // lowerBound jumps to the first key not below prefix; keys are sorted, so the matches are
    // contiguous and the loop stops at the first that does not match, e.g. drives/ yields
    // drives/d, drives/d/folder, drives/d/label, drives/e.
    for (auto it = values_.lowerBound(prefix); it != values_.end() && it.key().startsWith(prefix);
         ++it) {
        matching << it.key();
    }
    return matching;
}

bool ProgramConfig::setValue(const QString& key, const QString& value) {
    return setValues({{key, value}});
}

bool ProgramConfig::setValues(const QList<std::pair<QString, QString>>& values) {
    // All pairs go in first and then one save writes them; a failed save leaves them in memory, so
    // the next change writes them too.
    for (const auto& [key, value] : values) {
        // Keys and values are single lines; a line break would make a second entry.
        QString clean = value;
        clean.replace(u'\n', u' ').replace(u'\r', u' ');
        values_.insert(key, clean.trimmed());
    }
    return save();
}

bool ProgramConfig::setFlag(const QString& key, bool on) {
    return setValue(key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

bool ProgramConfig::remove(const QString& key) {
    // Removing a key that is not there succeeds and writes nothing.
    if (values_.remove(key) == 0) return true;
    return save();
}

bool ProgramConfig::setUnreadableFileAside() {
    // Tries <name>.unreadable, then .unreadable-2 up to -99; lstat counts even a dangling link as
    // taken, so rename never replaces an existing entry.
    for (int n = 1; n <= kMaxSetAsideNames; ++n) {
        const QString aside = path_ + QStringLiteral(".unreadable") +
                              (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        struct stat st {};
        if (::lstat(QFile::encodeName(aside).constData(), &st) == 0) continue;
        if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) != 0) {
            noteWrite(QStringLiteral("the unreadable file cannot be set aside (%1)")
                          .arg(reasonOf(errno)));
            return false;
        }
        setAside_ = aside;
        // Cleared only after a successful rename, so a failed attempt is tried again on the next
        // save.
        unreadableFile_ = false;
        qCWarning(lcFiles).noquote() << "The unreadable configuration is set aside as" << aside;
        return true;
    }
    noteWrite(QStringLiteral("the unreadable file cannot be set aside (every name is taken)"));
    return false;
}

bool ProgramConfig::save() {
    // A failure to set the file aside stops the save before anything is written.
    if (unreadableFile_ && !setUnreadableFileAside()) return false;
    const QString folder = QFileInfo(path_).path();
    if (!QDir().mkpath(folder)) {
        noteWrite(QStringLiteral("the folder %1 cannot be made").arg(folder));
        return false;
    }
    int error = 0;
    // The values and then the kept lines replace the file in one step, readable and writable by
    // the owner only.
    if (!ReplaceFileAtomically(path_, ProgramConfigText(values_, kept_), 0600, &error)) {
        noteWrite(reasonOf(error));
        return false;
    }
    // An empty problem marks success; after an earlier failure it reports the recovery once.
    noteWrite(QString());
    return true;
}

void ProgramConfig::noteWrite(const QString& problem) {
    // A repeated cause, or success while no failure was reported, changes nothing and reports
    // nothing.
    if (problem == writeProblem_) return;  // once per cause
    writeProblem_ = problem;
    const QString text =
        problem.isEmpty()
            ? QStringLiteral("The program's configuration is saved in %1 again.").arg(path_)
            : QStringLiteral("The program's configuration could not be saved in %1: %2. "
                             "The jukebox goes on; the next change tries again.")
                  .arg(path_, problem);
    if (notices_) {
        if (problem.isEmpty()) {
            notices_->clear(NoticeTopic::ConfigWrite, text);
        } else {
            notices_->raise(NoticeTopic::ConfigWrite, text);
        }
    } else if (problem.isEmpty()) {
        qCInfo(lcFiles).noquote() << text;
    } else {
        qCWarning(lcFiles).noquote() << text;
    }
}

}  // namespace platterix
