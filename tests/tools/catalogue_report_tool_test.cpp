/*
 * Runs the platterix-inspect executable, whose path is built in as PLATTERIX_INSPECT_PATH, as a
 * child process. Each test first writes playlists, songs and settings into the fixture's drives.
 * The tests then check the JSON the tool prints for its playlist, settings and search modes, and
 * its exit code and message for usage errors. Each run returns a Run holding the exit code, the
 * parsed JSON object and stderr. album() picks one entry of the JSON's "albums" array.
 */
#include "support/drive_fixture.h"
#include "support/song_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

namespace platterix {
namespace {

// The tool reports playlist paths followed by this run of spaces, so expected paths have it
// appended.
const QString kPad(73, u' ');

class InspectTest : public testing::DriveFixture {
protected:
    struct Run {
        int exitCode = -1;
        QJsonObject json;
        QString error;
    };

    Run inspect(const QStringList& arguments, const QString& workingFolder = QString()) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the drive map current at this call, including any remap the test made.
        env.insert("PLATTERIX_DRIVES", qEnvironmentVariable("PLATTERIX_DRIVES"));
        process.setProcessEnvironment(env);
        // Relative playlist arguments are resolved from this folder, which the last check of the
        // first test relies on.
        if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
        process.start(PLATTERIX_INSPECT_PATH, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        Run run;
        // A crash or timeout counts as -1, so it matches neither success (0) nor a usage error
        // (2).
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        QJsonParseError parseError{};
        const QByteArray out = process.readAllStandardOutput();
        run.json = QJsonDocument::fromJson(out, &parseError).object();
        // Output is required to be JSON only on success; other runs still get an object, empty
        // when stdout does not parse.
        if (run.exitCode == 0) {
            EXPECT_EQ(parseError.error, QJsonParseError::NoError) << out.left(200).toStdString();
        }
        run.error = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    static QJsonObject album(const Run& run, int index) {
        // An index past the end yields an empty object, so a missing album fails the field checks
        // instead of crashing.
        return run.json["albums"].toArray().at(index).toObject();
    }
};

TEST_F(InspectTest, PrintsEachPlaylistAsTheReloadLoadsIt) {
    writeFile("c:\\music\\Rock.m3u", "#EXTM3U\r\n#EXTINF:3,Band - Song\r\nsong.mp3\r\n");
    writeFile("c:\\music\\song.mp3");
    writeFile("c:\\music\\Rock.gif");
    writeFile("c:\\music\\Jazz.pls", "[playlist]\nFile1=a.mp3\nNumberOfEntries=1\n");

    const Run run =
        inspect({"playlist", "c:\\MUSIC\\Rock.m3u", native("c:\\music\\Jazz.pls"), "c:\\gone.m3u"});
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    EXPECT_EQ(run.json["albumCount"].toInt(), 3);
    EXPECT_EQ(run.json["pageCount"].toInt(), 1);
    EXPECT_FALSE(run.json.contains("jukeboxList"));

    const QJsonObject rock = album(run, 0);
    EXPECT_EQ(rock["number"].toInt(), 1);
    // The path is echoed as given ("MUSIC"), and the song path below follows that spelling.
    EXPECT_EQ(rock["path"].toString(), "c:\\MUSIC\\Rock.m3u" + kPad);
    EXPECT_EQ(rock["lineCount"].toInt(), 3);
    // Every album has 210 lines whatever its length; here the fourth, past the three written, is
    // empty.
    ASSERT_EQ(rock["lines"].toArray().size(), 210);
    EXPECT_EQ(rock["lines"].toArray().at(0).toString(), "c:\\#EXTM3U");
    EXPECT_EQ(rock["lines"].toArray().at(3).toString(), "");
    // The title keeps the space after the dash of "Band - Song".
    EXPECT_EQ(rock["songs"].toArray(),
              QJsonArray({QJsonObject{{"title", " Song"}, {"path", "c:\\MUSIC\\song.mp3"}}}));
    // The .gif with the playlist's name is the cover, and the title is null whenever a cover is
    // found.
    EXPECT_EQ(rock["cover"].toString(), "c:\\MUSIC\\Rock.gif");
    EXPECT_TRUE(rock["title"].isNull());

    const QJsonObject jazz = album(run, 1);
    EXPECT_EQ(jazz["path"].toString(), "c:\\music\\Jazz.pls" + kPad);  // native path, drive form
    EXPECT_EQ(jazz["lineCount"].toInt(), 2);
    // A bare song name resolves to c:\a.mp3, not to the playlist's folder.
    EXPECT_EQ(jazz["songs"].toArray().at(0).toObject()["path"].toString(), "c:\\a.mp3");
    EXPECT_TRUE(jazz["cover"].isNull());
    EXPECT_EQ(jazz["title"].toString(), "Jazz");

    // A missing playlist is still listed: zero lines, no songs, its file name as title.
    const QJsonObject gone = album(run, 2);  // unreadable: an Album without lines
    EXPECT_EQ(gone["lineCount"].toInt(), 0);
    EXPECT_TRUE(gone["songs"].toArray().isEmpty());
    EXPECT_EQ(gone["title"].toString(), "gone");

    const Run relative = inspect({"playlist", "music/Jazz.pls"}, native("c:\\"));
    EXPECT_EQ(album(relative, 0)["title"].toString(), "Jazz");
}

TEST_F(InspectTest, AnyPlaylistFileGivesJson) {
    QByteArray junk(100000, Qt::Uninitialized);
    // The fixed seed makes the 100000 junk bytes the same on every run.
    QRandomGenerator generator(7);
    for (char& c : junk) c = static_cast<char>(generator.bounded(256));
    // The nul.pls literal is given with its length, 27, so that the byte after "a" and everything
    // after it are kept.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"junk.m3u", junk},
        {"empty.m3u", ""},
        {"cr.m3u", "a.mp3\rb.mp3\r"},
        {"lf.m3u", "a.mp3\nb.mp3\n"},
        {"crlf.m3u", "a.mp3\r\nb.mp3\r\n"},
        {"bom.m3u",
         "\xEF\xBB\xBF"
         "a.mp3\r\nb.mp3\r\n"},
        {"nobom.m3u", "caf\xC3\xA9.mp3\nb.mp3\n"},
        {"cp1252.m3u", "caf\xE9.mp3\nb.mp3\n"},
        {"nul.pls", QByteArray("[playlist]\nFile1=a\0b.mp3\nX\n", 27)},
        {"longline.m3u", QByteArray(3 * 1024 * 1024, 'x')},
    };
    QStringList paths;
    for (const auto& [name, bytes] : files) {
        writeFile(QString("c:\\in\\") + name, bytes);
        paths.append(QString("c:\\in\\") + name);
    }
    const Run run = inspect(QStringList{"playlist"} + paths);
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    // Every file gives an album and 210 lines, even random bytes.
    EXPECT_EQ(run.json["albumCount"].toInt(), int(files.size()));
    for (int i = 0; i < int(files.size()); ++i) {
        EXPECT_EQ(album(run, i)["lines"].toArray().size(), 210) << files[i].first;
    }
    // Line ends and encodings do not change the songs.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(album(run, i)["songs"], album(run, 2)["songs"]) << files[i].first;
    }
    // A byte-order mark is a character of the first line.
    const QJsonArray bom = album(run, 5)["songs"].toArray();
    EXPECT_EQ(bom.at(0).toObject()["title"].toString(), QChar(0xFEFF) + QString("a"));
    EXPECT_EQ(bom.at(1), album(run, 2)["songs"].toArray().at(1));
    // The UTF-8 file without a mark and the cp1252 file read to the same songs.
    EXPECT_EQ(album(run, 6)["songs"], album(run, 7)["songs"]);
    EXPECT_EQ(album(run, 6)["songs"].toArray().at(0).toObject()["title"].toString(),
              QString::fromUtf8("café"));
    // An empty file has zero lines.
    EXPECT_EQ(album(run, 1)["lineCount"].toInt(), 0);
    // The 3 MiB line comes back cut to 64 * 1024 characters.
    EXPECT_EQ(album(run, 9)["lines"].toArray().at(0).toString().size(), 64 * 1024);
}

TEST_F(InspectTest, SettingsFormReadsTheSettingsFileAsStartUpDoes) {
    writeFile("c:\\m\\Here.m3u", "x.mp3\r\n");
    const QByteArray here = QString("Here.m3u" + kPad + "*c:\\m\\").toUtf8();
    const QByteArray gone = QString("Gone.m3u" + kPad + "*c:\\m\\").toUtf8();
    // The settings file separates lines with "\r\r\n" and "\r" as start-up expects. Gone.m3u is
    // listed first but has no file, so only Here is expected in jukeboxList.
    writeFile("c:\\Platterix.ini", "[Songs]\r\r\n" + gone + "\r\r\n" + here +
                                       "\r\r\n[Password]\r1234\rOn\r\r\n[Mode]\rOff\r\r\n");
    const Run run = inspect({"settings"});
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    EXPECT_EQ(run.json["jukeboxList"].toArray(), QJsonArray({QString::fromUtf8(here)}));
    EXPECT_TRUE(run.json["storedPasswordIsHashed"].toBool());
    // The "Off" under [Mode] reads as "MiniPlayer".
    EXPECT_EQ(run.json["mode"].toString(), "MiniPlayer");
    EXPECT_EQ(run.json["albumCount"].toInt(), 1);
    EXPECT_EQ(album(run, 0)["songs"].toArray().at(0).toObject()["title"].toString(), "x");
    // "1234" still occurs exactly once, so the file was not rewritten.
    EXPECT_EQ(readFile("c:\\Platterix.ini").count("1234"), 1);  // inspecting never writes

    // With no settings file the defaults show: no albums, no hashed password, "Simulator".
    QFile::remove(native("c:\\Platterix.ini"));
    const Run empty = inspect({"settings"});
    EXPECT_EQ(empty.json["albumCount"].toInt(), 0);
    EXPECT_TRUE(empty.json["albums"].toArray().isEmpty());
    EXPECT_FALSE(empty.json["storedPasswordIsHashed"].toBool());
    EXPECT_EQ(empty.json["mode"].toString(), "Simulator");
}

// Each folder has the same playlist and songs, with cover sources added one by one to show their
// precedence.
TEST_F(InspectTest, CoverNamesThePictureUsedAnEmbeddedOneByItsSong) {
    const QByteArray picture = testing::PictureBytes("PNG", 0x336699);
    for (const char* album : {"Own", "Folder", "Embedded", "None"}) {
        const QString folder = QString("c:\\%1\\").arg(album);
        writeFile(folder + "list.m3u", "#EXTM3U\r\n#EXTINF:1,A - One\r\n1.mp3\r\n#EXTINF:1,A - Two\r\n2.ogg\r\n");
        ASSERT_TRUE(testing::MakeSong(native(folder + "1.mp3")));
        ASSERT_TRUE(testing::MakeSong(native(folder + "2.ogg")));
        // Every folder but "None" gets a picture embedded in its second song.
        if (QString(album) != "None") {
            ASSERT_TRUE(testing::EmbedPicture(native(folder + "2.ogg"), picture, "image/png"));
        }
    }
    writeFile("c:\\Own\\list.gif", picture);
    writeFile("c:\\Own\\cover.png", picture);
    writeFile("c:\\Folder\\Cover.PNG", picture);

    const Run run = inspect({"playlist", "c:\\Own\\list.m3u", "c:\\Folder\\list.m3u",
                             "c:\\Embedded\\list.m3u", "c:\\None\\list.m3u"});
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    // The playlist-named .gif wins over cover.png and the embedded picture. A cover file in any
    // case comes next, then the first embedded picture, named by "embedded:" and its song's path.
    EXPECT_EQ(album(run, 0)["cover"].toString(), "c:\\Own\\list.gif");
    EXPECT_EQ(album(run, 1)["cover"].toString(), "c:\\Folder\\Cover.PNG");
    EXPECT_EQ(album(run, 2)["cover"].toString(), "embedded:c:\\Embedded\\2.ogg");
    EXPECT_TRUE(album(run, 2)["title"].isNull());
    EXPECT_TRUE(album(run, 3)["cover"].isNull());
    EXPECT_EQ(album(run, 3)["title"].toString(), "list");
}

TEST_F(InspectTest, SearchListsWhatTheScreenWouldList) {
    writeFile("c:\\m\\Abbey Road.m3u",
              "#EXTM3U\r\n#EXTINF:1,The Beatles - Come Together\r\n01.mp3\r\n"
              "#EXTINF:1,The Beatles - Here Comes the Sun\r\n07.mp3\r\n");
    writeFile("c:\\m\\Beyonc\xC3\xA9.m3u", "#EXTM3U\r\n#EXTINF:1,Beyonc\xC3\xA9 - Halo\r\nhalo.mp3\r\n");
    const QByteArray abbey = QString("Abbey Road.m3u" + kPad + "*c:\\m\\").toUtf8();
    // The name is built through UTF-8 so that the é survives into the settings line.
    const QByteArray beyonce = QString::fromUtf8("Beyonc\xC3\xA9.m3u" + kPad.toUtf8() + "*c:\\m\\").toUtf8();
    const QByteArray ini = "[Songs]\r\r\n" + abbey + "\r\r\n" + beyonce + "\r\r\n";
    writeFile("c:\\Platterix.ini", ini);

    // The plain capital query must find the accented name.
    const Run run = inspect({"search", "BEYONCE"});
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    EXPECT_EQ(run.json["query"].toString(), "BEYONCE");
    // Both hits are expected: the album itself (song 0) with score 8, and its song (song 1) with
    // score 7. Album 2 is the second album in the settings list.
    EXPECT_EQ(run.json["hits"].toArray(),
              QJsonArray({QJsonObject{{"kind", "album"}, {"album", 2}, {"song", 0}, {"score", 8},
                                      {"page", 1}, {"title", QString::fromUtf8("Beyonc\xC3\xA9")},
                                      {"detail", "Album, 1 song"},
                                      {"path", QString::fromUtf8("c:\\m\\Beyonc\xC3\xA9.m3u") + kPad}},
                          QJsonObject{{"kind", "song"}, {"album", 2}, {"song", 1}, {"score", 7},
                                      {"page", 1}, {"title", "Halo"},
                                      {"detail", QString::fromUtf8("Beyonc\xC3\xA9")},
                                      {"path", "c:\\halo.mp3"}}}));
    // The words, in any order, as one query; beginnings of words count.
    const Run two = inspect({"search", "sun", "here", "com"});
    // "Come Together" lacks "sun", so only the other song matches all three words.
    ASSERT_EQ(two.json["hits"].toArray().size(), 1);
    EXPECT_EQ(two.json["hits"].toArray().at(0).toObject()["title"].toString(), "Here Comes the Sun");
    EXPECT_TRUE(inspect({"search", "nothing"}).json["hits"].toArray().isEmpty());
    // A query is looked at up to its bound, however long the words given.
    const Run endless = inspect({"search", QString(100000, u'x')});
    EXPECT_EQ(endless.exitCode, 0);
    // The echoed query is cut to 64 characters.
    EXPECT_EQ(endless.json["query"].toString().size(), 64);
    // The settings file is compared byte for byte with what was written.
    EXPECT_EQ(readFile("c:\\Platterix.ini"), ini);  // inspecting never writes
}

TEST_F(InspectTest, UsageErrorsExitWithTwo) {
    // No mode, an unknown mode, a playlist mode without files, settings with an extra argument,
    // and search without words.
    const std::vector<QStringList> wrong = {{}, {"playlists"}, {"playlist"}, {"settings", "extra"}, {"search"}};
    for (const QStringList& arguments : wrong) {
        const Run run = inspect(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.error.startsWith("platterix-inspect: ")) << run.error.toStdString();
        EXPECT_TRUE(run.error.endsWith("Try 'platterix-inspect --help' for more information.\n"))
            << run.error.toStdString();
        // The whole message is one line: the program's prefix, then the hint to run --help.
        EXPECT_EQ(run.error.count(u'\n'), 1) << run.error.toStdString();
    }
    // Only c: stays mapped, so the native path below lies on no drive.
    remap("c=%1/c");
    EXPECT_EQ(inspect({"playlist", "/etc/hostname"}).exitCode, 2);  // a native path on no drive
}

}  // namespace
}  // namespace platterix
