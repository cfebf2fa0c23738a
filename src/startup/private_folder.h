#pragma once

#include <QString>

#include <optional>

namespace platterix {

// Whether `path` is a folder that belongs to this user and that nobody else can change: a
// real folder (not a link), owned by this user, writable by nobody else; and every folder
// above it owned by this user or the superuser and writable by nobody else unless it is
// sticky (as /tmp is). `why` (when given) says what is wrong with it.
bool IsPrivateFolder(const QString& path, QString* why = nullptr);

// Where a per-user file that others must not plant or read lives (the single-instance lock
// and socket): the runtime folder ($XDG_RUNTIME_DIR) when it is private, else "platterix"
// under the user's cache folder, else under the configuration folder, made 0700 when missing.
// Nothing when none of them is private; `why` then says why not.
std::optional<QString> PrivateRuntimeFolder(QString* why = nullptr);

}  // namespace platterix
