#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <optional>

namespace platterix {

// Replaces the file at a native path with the given bytes, or leaves it as it was.
// The bytes go to a temporary file in the same folder, which is flushed to disk and then
// renamed over the target; a failed or interrupted write never leaves a half-written file.
// A path that is a symbolic link (or a chain of them) is written through: the link's final
// target is replaced the same way and the link stays; a link that leads to anything but a
// regular file (or to nothing yet) is not written through, and the write fails.
// The new file gets `mode` when given, else the old file's mode, else the usual mode for
// a new file. Returns false (and removes the temporary file) on any failure.
//
// Temporary files that interrupted writes of the same target left behind (the process was
// killed) are removed by the next write: only regular files of this program's naming, of
// this user, that no writer holds open and that are more than a few seconds old.
//
// `error` (when given) receives the system's error number of a failure (EISDIR when the
// target is not a regular file, ELOOP when its links cannot be followed).
bool ReplaceFileAtomically(const QString& nativePath, const QByteArray& bytes,
                           std::optional<mode_t> mode = std::nullopt, int* error = nullptr);

// The file a write of `nativePath` replaces: the path itself, or the final target of the
// symbolic links it names (relative targets taken from each link's folder). Nothing when the
// chain is too long or cannot be read.
std::optional<QString> FinalLinkTarget(const QString& nativePath);

}  // namespace platterix
