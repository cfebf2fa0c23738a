// Mode switches through the real settings writer, for the kill test and the read-only home
// case of the bad-input tests. The drives come from PLATTERIX_DRIVES, as in the program.
//
//   settings_write_loop write [COUNT]   switch the mode COUNT times (0 or none: until killed);
//                                       prints "writing" when the writes begin
//   settings_write_loop commands        one switch for each "write" line read; prints
//                                       "written" or "failed" for each
//   settings_write_loop check           exit 0 when c:\Platterix.ini is a whole file as the
//                                       writer leaves it, else 1 with the reason
//
// Each write of `write` also changes the jukebox list, between 1 and 40 playlists, and picks
// the mode from that count (Simulator for an even count), so a file that mixed two writes
// or lost its end would not pass `check`.
#include "catalogue/jukebox_list.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

namespace platterix {
namespace {

constexpr int kMaxListed = 40;

QString listName(int k) {
    return QStringLiteral("list%1.m3u").arg(k, 3, 10, QLatin1Char('0'));
}

// The playlists the list names, made once in c:\lists\ so that reading keeps them.
bool makePlaylists(const FileSystem& fs) {
    const std::optional<QString> c = fs.driveMap().rootOf(u'c');
    if (!c || !QDir(*c).mkpath(QStringLiteral("lists"))) return false;
    for (int k = 1; k <= kMaxListed; ++k) {
        QFile file(*c + QStringLiteral("/lists/") + listName(k));
        if (file.exists()) continue;
        if (!file.open(QIODevice::WriteOnly) || file.write("a.mp3\r\n") != 7) return false;
    }
    return true;
}

void switchMode(const FileSystem& fs, SettingsState& state, int round) {
    const int listed = round % kMaxListed + 1;
    state.jukeboxList.clear();
    for (int k = 1; k <= listed; ++k) {
        state.jukeboxList.add(MakeEntry(listName(k), QStringLiteral("c:\\lists\\")));
    }
    state.mode = listed % 2 == 0 ? JukeboxMode::Simulator : JukeboxMode::MiniPlayer;
    state.ModeBlock = MakeModeBlock(ModeValue(state.mode));
    WriteSettings(fs, state);
}

int writeLoop(const FileSystem& fs, long count) {
    if (!makePlaylists(fs)) return 3;
    SettingsState state;
    ReadSettings(fs, state);
    // A stored form as the password dialog leaves it (made once: the digest is slow on purpose).
    state.storedPassword = QStringLiteral(
        "5f1c2e0a9b8d7c6e5f4a3b2c1d0e9f8a:"
        "3c9d2f1e0b8a7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e2f1a0b9c8d7e6f5a4b3c2d");
    state.passwordEnabled = true;
    state.PasswordBlock = MakePasswordBlock(state.storedPassword, QStringLiteral("On"));
    // Tells the kill test that the writes begin now.
    std::printf("writing\n");
    std::fflush(stdout);
    for (long round = 0; count == 0 || round < count; ++round) switchMode(fs, state, int(round));
    return 0;
}

int commands(const FileSystem& fs) {
    SettingsState state;
    ReadSettings(fs, state);
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command != "write") continue;
        state.mode =
            state.mode == JukeboxMode::Simulator ? JukeboxMode::MiniPlayer : JukeboxMode::Simulator;
        state.ModeBlock = MakeModeBlock(ModeValue(state.mode));
        std::cout << (WriteSettings(fs, state) ? "written" : "failed") << std::endl;
    }
    return 0;
}

int fail(const char* reason) {
    std::fprintf(stderr, "settings file not whole: %s\n", reason);
    return 1;
}

// The file as `write` leaves it: the songs header, the playlists list001 to listNNN in order,
// the password section with a stored form and "On", the mode that goes with the count.
int check(const FileSystem& fs) {
    const std::optional<QString> native = fs.toNative(kSettingsPath.toString());
    QFile file(native.value_or(QString()));
    if (!native || !file.exists()) return fail("missing");
    if (!file.open(QIODevice::ReadOnly)) return fail("cannot be read");
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return fail("empty");
    QList<QByteArray> records = bytes.split('\n');
    if (records.takeLast() != "") return fail("the last record has no line end");
    if (records.value(0) != "[Songs]\r\r") return fail("no songs header");
    int listed = 0;
    while (listed + 1 < records.size() && records[listed + 1].startsWith("list")) {
        const QByteArray expected =
            MakeEntry(listName(listed + 1), QStringLiteral("c:\\lists\\")).toUtf8() + "\r\r";
        if (records[listed + 1] != expected) return fail("a list entry is cut or out of order");
        ++listed;
    }
    if (listed < 1 || listed > kMaxListed) return fail("the list is not there");
    if (records.size() != listed + 3) return fail("the sections are missing or doubled");
    const QList<QByteArray> password = records[listed + 1].split('\r');
    if (password.size() != 5 || password[0] != "[Password]" || !password[1].contains(':') ||
        password[2] != "On" || password[3] != "" || password[4] != "") {
        return fail("the password section is not whole");
    }
    const QByteArray mode = listed % 2 == 0 ? "[Mode]\rOn\r\r" : "[Mode]\rOff\r\r";
    if (records[listed + 2] != mode) return fail("the mode section is not whole or not the list's");
    std::printf("whole: %d playlists\n", listed);
    return 0;
}

}  // namespace
}  // namespace platterix

int main(int argc, char* argv[]) {
    using namespace platterix;
    const FileSystem fs(DriveMap::fromEnvironment());
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write") return writeLoop(fs, argc > 2 ? std::atol(argv[2]) : 0);
    if (command == "commands") return commands(fs);
    if (command == "check") return check(fs);
    std::fprintf(stderr, "usage: settings_write_loop write [COUNT] | commands | check\n");
    return 2;
}
