#pragma once

#include <QStringList>

#include <cstdio>

namespace platterix {

// platterix-inspect: prints, as one JSON object, the Catalogue that a reload would build
// from the given playlists ("playlist PATH...") or from the settings file ("settings"), or
// what the jukebox screen's search lists for some words in the latter ("search WORDS...").
// Returns the exit code: 0, or 2 for a usage error (explained on `err`).
int RunInspect(const QStringList& arguments, std::FILE* out, std::FILE* err);

}  // namespace platterix
