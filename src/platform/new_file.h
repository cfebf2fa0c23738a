#pragma once

#include <QByteArray>
#include <QString>

namespace platterix {

enum class NewFileResult { Written, Exists, Failed };

// Writes a file that must not exist yet (native path), never touching one that does: the
// bytes go to a hidden temporary file in the same folder, flushed to disk, which then takes
// the name only if nothing holds it (rename without replace, else a hard link). Where the
// file system has neither (some network file systems), the file is created exclusively and
// written in place, and removed again when the write fails. The new file gets the usual mode
// of a new file (0666 less the process's umask). `error` (when given) says why it failed.
NewFileResult WriteNewFile(const QString& nativePath, const QByteArray& bytes,
                           QString* error = nullptr);

}  // namespace platterix
