/*
 * Checks reading and writing of Platterix.ini on the fixture's c: drive. The file has [Songs],
 * [Password] and [Mode] sections, where each entry or value ends in a bare CR and each record
 * closes with CR CR LF. The tests cover exact bytes and byte-identical round trips, case-sensitive
 * switch values and a plain password hashed on read. They also cover playlists dropped when
 * missing, a cap of 2011 entries, and files that fail to write, are folders or are symbolic links.
 * read() fills a fresh SettingsState each time, so nothing carries over between reads.
 */
#include "settings/settings_file.h"
#include "catalogue/jukebox_list.h"
#include "password/stored_password.h"
#include "support/drive_fixture.h"
#include "support/lines.h"
#include "support/write_failure.h"

#include <QDir>

#include <sys/stat.h>

namespace platterix {
namespace {

class SettingsFileTest : public testing::DriveFixture {
protected:
    QString entry(const QString& name, const QString& folder = "c:\\m\\") {
        return MakeEntry(name, folder);
    }
    SettingsState read() {
        SettingsState state;
        ReadSettings(fs(), state);
        return state;
    }
    // Writes the exact bytes under the capitalised name that read() looks for.
    void writeIni(const QByteArray& bytes) { writeFile("c:\\Platterix.ini", bytes); }
    QStringList iniLines() { return testing::ReadLines(readFile("c:\\Platterix.ini")); }
};

TEST_F(SettingsFileTest, FirstRunHasDefaultsAndTheFirstWriteCreatesTheFile) {
    SettingsState state = read();
    EXPECT_TRUE(state.jukeboxList.isEmpty());
    EXPECT_TRUE(state.storedPassword.isEmpty());
    EXPECT_FALSE(state.passwordEnabled);
    // With no file, the password is off and the mode is Simulator.
    EXPECT_EQ(state.mode, JukeboxMode::Simulator);

    state.ModeBlock = MakeModeBlock(ModeValue(JukeboxMode::Simulator));  // as a mode switch does
    ASSERT_TRUE(WriteSettings(fs(), state));
    // The empty list and the empty password still give their sections, and Simulator is written as
    // "On".
    EXPECT_EQ(readFile("c:\\Platterix.ini"),
              QByteArray("[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\rOn\r\r\n"));
    struct stat st {};
    ::stat(QFile::encodeName(native("c:\\Platterix.ini")).constData(), &st);
    // The new file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, ExactBytesAndLinesAsTheyReadBack) {
    writeFile("c:\\m\\Rock.m3u");
    SettingsState state;
    state.jukeboxList.add(entry("Rock.m3u"));
    state.storedPassword = stored_password::Make("1234");
    state.passwordEnabled = true;
    state.PasswordBlock = MakePasswordBlock(state.storedPassword, "On");
    state.ModeBlock = MakeModeBlock("On");
    ASSERT_TRUE(WriteSettings(fs(), state));
    // The hash and the switch follow [Password], each ended by a bare CR, and each entry ends in
    // CR CR LF.
    EXPECT_EQ(readFile("c:\\Platterix.ini"),
              "[Songs]\r\r\n" + entry("Rock.m3u").toUtf8() + "\r\r\n[Password]\r" +
                  state.storedPassword.toUtf8() + "\rOn\r\r\n[Mode]\rOn\r\r\n");
    EXPECT_EQ(iniLines(), QStringList({"[Songs]", "", entry("Rock.m3u"), "", "[Password]",
                                       state.storedPassword, "On", "", "[Mode]", "On", ""}));

    const SettingsState back = read();
    EXPECT_EQ(back.jukeboxList, state.jukeboxList);
    EXPECT_EQ(back.storedPassword, state.storedPassword);
    EXPECT_TRUE(back.passwordEnabled);
    EXPECT_EQ(back.mode, JukeboxMode::Simulator);
    // The raw section blocks come back equal to the ones written.
    EXPECT_EQ(back.PasswordBlock, state.PasswordBlock);
    EXPECT_EQ(back.ModeBlock, state.ModeBlock);

    // Writing what was read gives the same file.
    const QByteArray first = readFile("c:\\Platterix.ini");
    SettingsState again = back;
    ASSERT_TRUE(WriteSettings(fs(), again));
    EXPECT_EQ(readFile("c:\\Platterix.ini"), first);
}

TEST_F(SettingsFileTest, OnlyTheExactNameIsRead) {
    writeFile("c:\\m\\Rock.m3u");
    // Only the lower-case name exists here, so read() must ignore it and return the defaults.
    writeFile("c:\\platterix.ini",
              "[Songs]\r\r\n" + entry("Rock.m3u").toUtf8() + "\r\r\n[Mode]\rOff\r\r\n");
    SettingsState state = read();
    EXPECT_TRUE(state.jukeboxList.isEmpty());
    EXPECT_EQ(state.mode, JukeboxMode::Simulator);

    ASSERT_TRUE(WriteSettings(fs(), state));  // overwritten under its own name
    EXPECT_EQ(QDir(native("c:\\")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"platterix.ini"}));
    // With no ModeBlock set, [Mode] is written with an empty value, and the lower-case file's Off
    // is gone.
    EXPECT_EQ(readFile("c:\\platterix.ini"),
              QByteArray("[Songs]\r\r\n[Password]\r\r\r\r\n[Mode]\r\r\r\n"));
}

TEST_F(SettingsFileTest, SwitchValuesAndConsumedLines) {
    writeFile("c:\\m\\a.m3u");
    writeIni("[Songs]\r\r\n[Password]\r\n\r\nOff\r\n[Mode]\r\non\r\n" + entry("a.m3u").toUtf8() +
             "\r\n[Mode]\r\n" + entry("a.m3u").toUtf8() + "\r\n");
    // [Password] takes the next two lines as hash and switch and [Mode] takes one line; an entry
    // line outside these is still listed as a song.
    SettingsState state = read();
    EXPECT_TRUE(state.storedPassword.isEmpty());
    EXPECT_FALSE(state.passwordEnabled);
    EXPECT_EQ(state.mode, JukeboxMode::Simulator);  // "on" is not "On"
    // The second "[Mode]" consumed the entry after it; the one before it stays.
    EXPECT_EQ(state.jukeboxList.entries(), QStringList({entry("a.m3u")}));
    EXPECT_EQ(state.ModeBlock, MakeModeBlock(entry("a.m3u")));  // the last section read wins

    writeIni("[Mode]\r\non\r\n[Password]\r\n\r\nmaybe\r\n");
    state = read();
    // Blocks keep unrecognised values as they were read, joined with CR, and 497 shows they are
    // written back unchanged.
    EXPECT_EQ(state.ModeBlock, "[Mode]\ron\r");
    EXPECT_EQ(state.PasswordBlock, "[Password]\r\rmaybe\r");
    ASSERT_TRUE(WriteSettings(fs(), state));
    EXPECT_TRUE(
        readFile("c:\\Platterix.ini").endsWith("[Password]\r\rmaybe\r\r\n[Mode]\ron\r\r\n"));

    writeIni("[Mode]\r\nOff\r\n[Password]\r\n\r\nOn\r\n");
    state = read();
    // "Off" under [Mode] selects MiniPlayer, and "On" as the second password line enables the
    // password.
    EXPECT_EQ(state.mode, JukeboxMode::MiniPlayer);
    EXPECT_TRUE(state.passwordEnabled);

    writeIni("[Password]");  // a marker with nothing after it
    state = read();
    // Lines missing after the marker read as empty, so the block is still padded to its two value
    // lines.
    EXPECT_EQ(state.PasswordBlock, "[Password]\r\r\r");
}

TEST_F(SettingsFileTest, APlainPasswordIsStoredHashedFromTheNextWrite) {
    writeIni("[Songs]\r\r\n[Password]\r4711\rOn\r\r\n[Mode]\rOn\r\r\n");
    SettingsState state = read();
    // The plain password is already replaced in memory by a stored form that contains ':'.
    EXPECT_TRUE(state.storedPassword.contains(':'));
    EXPECT_TRUE(stored_password::Matches("4711", state.storedPassword));
    EXPECT_TRUE(state.passwordEnabled);
    ASSERT_TRUE(WriteSettings(fs(), state));
    const QByteArray file = readFile("c:\\Platterix.ini");
    // After the write, the plain digits no longer appear anywhere in the file.
    EXPECT_FALSE(file.contains("4711"));
    EXPECT_TRUE(file.contains("[Password]\r" + state.storedPassword.toUtf8() + "\rOn\r"));
    EXPECT_TRUE(stored_password::Matches("4711", read().storedPassword));
}

// A password line no entry could ever match (upper-case hex, eleven digits, not hex at all)
// stands for no password: the lock then asks for nothing nobody can type. The file keeps the
// line as it was, so the operator's text is not lost and the notice comes back at each start
// until the password is set again.
TEST_F(SettingsFileTest, AnUnusablePasswordLineCountsAsNoPassword) {
    const QString good = stored_password::Make("4711");
    // These are upper-case hex from a valid hash, a colon-separated non-hex value and eleven
    // digits.
    for (const QString& line : {QString("zz:yy"), good.toUpper(), QString("12345678901")}) {
        const QByteArray ini =
            "[Songs]\r\r\n[Password]\r" + line.toUtf8() + "\rOn\r\r\n[Mode]\rOn\r\r\n";
        writeIni(ini);
        SettingsState state = read();
        EXPECT_TRUE(state.storedPasswordUnusable) << line.toStdString();
        EXPECT_EQ(state.storedPassword, "") << line.toStdString();
        EXPECT_TRUE(stored_password::Matches("", state.storedPassword));
        EXPECT_TRUE(state.passwordEnabled);
        ASSERT_TRUE(WriteSettings(fs(), state));
        // The bytes written back equal the input exactly, the unusable line included.
        EXPECT_EQ(readFile("c:\\Platterix.ini"), ini) << line.toStdString();
    }

    writeIni("[Password]\r" + good.toUtf8() + "\rOn\r\r\n");
    const SettingsState usable = read();
    // A valid stored hash is taken as it is and is not flagged.
    EXPECT_FALSE(usable.storedPasswordUnusable);
    EXPECT_EQ(usable.storedPassword, good);
}

TEST_F(SettingsFileTest, MissingPlaylistsAreDroppedAtStart) {
    writeFile("c:\\m\\b.m3u");
    writeFile("c:\\m\\c.m3u");
    // a-gone and z-gone have no file, "no star at all" is not an entry, and q: has no drive, so
    // only b and c remain.
    writeIni("[Songs]\r\r\n" + entry("a-gone.m3u").toUtf8() + "\r\r\n" + entry("b.m3u").toUtf8() +
             "\r\r\n" + entry("c.m3u").toUtf8() + "\r\r\n" + entry("z-gone.m3u").toUtf8() +
             "\r\r\nno star at all\r\r\n" + entry("d.m3u", "q:\\").toUtf8() + "\r\r\n");
    SettingsState state = read();
    EXPECT_EQ(state.jukeboxList.entries(), QStringList({entry("b.m3u"), entry("c.m3u")}));
    ASSERT_TRUE(WriteSettings(fs(), state));  // the file follows the checked list
    // The rewritten file holds only the entries that survived the check.
    EXPECT_EQ(readFile("c:\\Platterix.ini"), "[Songs]\r\r\n" + entry("b.m3u").toUtf8() + "\r\r\n" +
                                                 entry("c.m3u").toUtf8() +
                                                 "\r\r\n[Password]\r\r\r\r\n[Mode]\r\r\r\n");
}

TEST_F(SettingsFileTest, EntriesOnADriveThatIsNotReadyAreKept) {
    // e: points to a folder that does not exist, so it is not ready, and f: is c/m.
    remap("c=%1/c;e=%1/not-mounted;f=%1/c/m");
    writeFile("c:\\m\\b.m3u");
    writeIni("[Songs]\r\r\n" + entry("x.m3u", "e:\\lists\\").toUtf8() + "\r\r\n" +
             entry("gone.m3u", "f:\\").toUtf8() + "\r\r\n" + entry("b.m3u", "f:\\").toUtf8() +
             "\r\r\n");
    // x.m3u is kept on the unready e:, while gone.m3u is dropped from the ready f:, and the result
    // lists b.m3u first although the file has x.m3u first.
    EXPECT_EQ(read().jukeboxList.entries(),
              QStringList({entry("b.m3u", "f:\\"), entry("x.m3u", "e:\\lists\\")}));
}

TEST_F(SettingsFileTest, AtMost2011EntriesAreWritten) {
    writeFile("c:\\m\\a.m3u");
    SettingsState state;
    QStringList entries;
    for (int i = 0; i < 2500; ++i)
        entries.append(entry("a.m3u", QString("c:\\m\\%1\\..\\").arg(i, 4, 10, QChar('0'))));
    state.jukeboxList.addAll(entries);
    ASSERT_TRUE(WriteSettings(fs(), state));
    const SettingsState back = read();
    // Only the first 2011 entries are written, in their order.
    EXPECT_EQ(back.jukeboxList.entries(), entries.mid(0, 2011));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileAndTheNextOneTriesAgain) {
    writeFile("c:\\m\\a.m3u");
    SettingsState state;
    state.jukeboxList.add(entry("a.m3u"));
    ASSERT_TRUE(WriteSettings(fs(), state));
    const QByteArray before = readFile("c:\\Platterix.ini");

    for (int i = 0; i < 300; ++i) state.jukeboxList.add(entry("a.m3u"));
    // Capping files at 100 bytes more than the current file makes 300 extra entries too large to
    // write.
    const bool written =
        testing::WithFileSizeLimit(before.size() + 100, [&] { return WriteSettings(fs(), state); });

    EXPECT_FALSE(written);
    // The old file's bytes are left untouched by the failed write.
    EXPECT_EQ(readFile("c:\\Platterix.ini"), before);
    EXPECT_EQ(state.jukeboxList.count(), 301);  // nothing in memory is lost
    // Without the limit, the same state writes and reads back all 301 entries.
    ASSERT_TRUE(WriteSettings(fs(), state));
    EXPECT_EQ(read().jukeboxList.count(), 301);
}

TEST_F(SettingsFileTest, ASettingsFileThatIsAFolder) {
    makeFolder("c:\\Platterix.ini");
    // A folder at the file's path reads as defaults, the write fails and the folder is left as it
    // is.
    SettingsState state = read();
    EXPECT_TRUE(state.jukeboxList.isEmpty());
    EXPECT_FALSE(WriteSettings(fs(), state));
    EXPECT_TRUE(QFileInfo(native("c:\\Platterix.ini")).isDir());
}

TEST_F(SettingsFileTest, ASettingsFileThatIsALinkStaysALink) {
    // Kept in a dotfiles folder, linked from the home folder.
    writeFile("c:\\m\\a.m3u");
    writeFile("c:\\dotfiles\\platterix.ini", "[Songs]\r\r\n" + entry("a.m3u").toUtf8() + "\r\r\n");
    // The link is relative, so it resolves within the fixture's c folder.
    ASSERT_TRUE(QFile::link("dotfiles/platterix.ini", native("c:\\Platterix.ini")));
    SettingsState state = read();
    ASSERT_EQ(state.jukeboxList.count(), 1);

    state.mode = JukeboxMode::MiniPlayer;
    state.ModeBlock = MakeModeBlock(ModeValue(state.mode));
    ASSERT_TRUE(WriteSettings(fs(), state));
    // The write goes through the link to its target, which ends up holding the Off mode with
    // owner-only permissions.
    EXPECT_TRUE(QFileInfo(native("c:\\Platterix.ini")).isSymLink());
    EXPECT_EQ(readFile("c:\\dotfiles\\platterix.ini"),
              "[Songs]\r\r\n" + entry("a.m3u").toUtf8() + "\r\r\n[Password]\r\r\r\r\n[Mode]\rOff\r\r\n");
    struct stat st {};
    ::stat(QFile::encodeName(native("c:\\dotfiles\\platterix.ini")).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read().mode, JukeboxMode::MiniPlayer);
}

}  // namespace
}  // namespace platterix
