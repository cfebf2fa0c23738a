#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <optional>

namespace platterix {

// Replaces the file at a native path with the given bytes, or leaves it as it was.
// The bytes go to a temporary file in the same folder, which is flushed to disk and then
// renamed over the target; a failed or interrupted write never leaves a half-written file.
// The new file gets `mode` when given, else the old file's mode, else the usual mode for
// a new file. Returns false (and removes the temporary file) on any failure.
bool ReplaceFileAtomically(const QString& nativePath, const QByteArray& bytes,
                           std::optional<mode_t> mode = std::nullopt);

}  // namespace platterix
