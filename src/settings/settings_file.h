#pragma once

#include "catalogue/jukebox_list.h"
#include "catalogue/saved_list.h"

#include <QString>

namespace platterix {

class FileSystem;

enum class JukeboxMode { Simulator, MiniPlayer };

// Where the settings live, and the name the reader accepts (letter case included).
inline constexpr QStringView kSettingsPath = u"c:\\Platterix.ini";
inline constexpr QStringView kSettingsName = u"Platterix.ini";

// What the settings file keeps between runs, as the program holds it. The two blocks are
// the file's own copies of its sections, written back as they are: a switch value the
// program does not know stays in the file.
struct SettingsState {
    JukeboxList jukeboxList;
    QString storedPassword;  // see stored_password; empty for the empty password
    // The file's password line could never be matched, so none is in effect (see ReadSettings).
    bool storedPasswordUnusable = false;
    bool passwordEnabled = false;
    JukeboxMode mode = JukeboxMode::Simulator;
    QString PasswordBlock = QStringLiteral("[Password]\r\r\r");
    QString ModeBlock = QStringLiteral("[Mode]\r\r");
    SavedList savedList;
};

QString MakePasswordBlock(const QString& storedPassword, const QString& switchValue);
QString MakeModeBlock(const QString& value);
// "On" for the simulator mode, "Off" for the mini-player mode.
QString ModeValue(JukeboxMode mode);

// Reads c:\Platterix.ini into the state (a missing file leaves the defaults), upgrades a
// password kept in plain form to its stored form (a line that is no usable form counts as
// no password, and storedPasswordUnusable tells the caller), then drops missing playlists.
// Nothing is reported; whatever could be read stays in effect.
void ReadSettings(const FileSystem& fs, SettingsState& state);

// Rewrites the whole file from the state, atomically: on failure the previous file stays
// whole and the next write tries again. The result is for tests; callers need not look.
bool WriteSettings(const FileSystem& fs, SettingsState& state);

// Removes every entry whose playlist is not a normal file any more, or that holds no "*".
void DropMissingPlaylists(const FileSystem& fs, JukeboxList& list);

}  // namespace platterix
