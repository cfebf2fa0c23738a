#include "settings_file.h"

#include "catalogue/entry_check.h"
#include "password/stored_password.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/marker_values.h"
#include "platform/record_writer.h"

#include <optional>

namespace platterix {

namespace {

// Only the owner may read the settings: they hold the password's stored form.
constexpr mode_t kSettingsMode = 0600;

// Reads the line after a section marker; a missing line reads as empty.
QString nextLine(LineReader& reader) {
    QString line;
    reader.readLine(line);
    return line;
}

// Takes the password line as it stands and the switch; the stored form of a password in
// plain form is made once, after the whole file is read (see ReadSettings).
void readPasswordSection(LineReader& reader, SettingsState& state, QString& switchValue) {
    state.storedPassword = nextLine(reader);
    switchValue = nextLine(reader);
    if (switchValue == kSwitchOn) state.passwordEnabled = true;
    if (switchValue == kSwitchOff) state.passwordEnabled = false;
}

void readModeSection(LineReader& reader, SettingsState& state) {
    const QString value = nextLine(reader);
    if (value == kSwitchOn) state.mode = JukeboxMode::Simulator;
    if (value == kSwitchOff) state.mode = JukeboxMode::MiniPlayer;
    state.ModeBlock = MakeModeBlock(value);
}

}  // namespace

QString MakePasswordBlock(const QString& storedPassword, const QString& switchValue) {
    return QStringLiteral("[Password]\r") + storedPassword + u'\r' + switchValue + u'\r';
}

QString MakeModeBlock(const QString& value) {
    return QStringLiteral("[Mode]\r") + value + u'\r';
}

QString ModeValue(JukeboxMode mode) {
    return mode == JukeboxMode::Simulator ? QString(kSwitchOn) : QString(kSwitchOff);
}

void ReadSettings(const FileSystem& fs, SettingsState& state) {
    const SettingsState defaults;
    state.savedList.records[0] = QStringLiteral("[Songs]\r");
    state.PasswordBlock = defaults.PasswordBlock;
    state.ModeBlock = defaults.ModeBlock;

    // The writer's name is looked up first, so the file it wrote is the one found; a file
    // whose name differs in letter case only is treated as absent.
    const FileSystem::Lookup found = fs.findNormalFile(kSettingsPath.toString());
    if (found.probe == FileSystem::Probe::Found && found.storedName == kSettingsName) {
        if (const std::unique_ptr<QFile> file = fs.openForReading(kSettingsPath.toString())) {
            LineReader reader(*file);
            QStringList entries;
            std::optional<QString> passwordSwitch;  // set once a password section is read
            QString line;
            while (reader.readLine(line)) {
                if (line.isEmpty() || line == u"[Songs]") continue;
                if (line == u"[Password]") {
                    readPasswordSection(reader, state, passwordSwitch.emplace());
                } else if (line == u"[Mode]") {
                    readModeSection(reader, state);
                } else {
                    entries.append(line);
                }
            }
            // Only the last password section counts. Its stored form is made here, once: a
            // stored form costs a deliberately slow digest, and a file of many sections with
            // passwords in plain form would otherwise hold the start-up for minutes.
            // A line no entry could match counts as no password; the file keeps it as it
            // was until the operator sets the password again.
            if (passwordSwitch) {
                const QString line = state.storedPassword;
                state.storedPasswordUnusable = !stored_password::IsUsableLine(line);
                state.storedPassword = stored_password::InEffect(line);
                state.PasswordBlock = MakePasswordBlock(
                    state.storedPasswordUnusable ? line : state.storedPassword, *passwordSwitch);
            }
            state.jukeboxList.addAll(entries);
            SnapshotJukeboxList(state.jukeboxList, state.savedList);
        }
    }
    DropMissingPlaylists(fs, state.jukeboxList);
}

bool WriteSettings(const FileSystem& fs, SettingsState& state) {
    SnapshotJukeboxList(state.jukeboxList, state.savedList);
    QByteArray bytes = SavedListRecords(state.savedList);
    RecordWriter sections;
    sections.write(state.PasswordBlock);
    sections.write(state.ModeBlock);
    bytes += sections.bytes();
    return fs.replaceFile(kSettingsPath.toString(), bytes, kSettingsMode);
}

void DropMissingPlaylists(const FileSystem& fs, JukeboxList& list) {
    // One walk gives the same list as restarting after every removal: entries before the
    // removed one have already been found present. Each folder is listed once for the walk,
    // not once per entry, so a long list (or a foreign file of a million lines) is checked
    // in seconds.
    // An entry on a drive that is not ready (a volume not mounted yet) is kept: only a
    // playlist gone from a ready drive is gone.
    const FileSystem::ListingCacheScope listings(fs);
    list.retain([&](const QString& entry) {
        switch (CheckEntry(entry, fs)) {
            case EntryCheck::Present:
                return true;
            case EntryCheck::CannotProbe:
                return fs.isOnDriveNotReady(PathOf(entry));
            case EntryCheck::Missing:
            case EntryCheck::NotAnEntry:
                break;
        }
        return false;
    });
}

}  // namespace platterix
