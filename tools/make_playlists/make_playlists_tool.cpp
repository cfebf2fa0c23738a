/*
 * Command-line front end of platterix-make-playlists. It parses the arguments, turns the one
 * folder argument into an absolute native path, runs MakeAlbumPlaylists on it and prints the
 * report. A drive-form argument such as c:\music goes through the remembered drive map, and any
 * other argument is taken as a path of this system. The printed lines come from
 * MakePlaylistsReportLines, and the exit code follows the report's failures.
 */
#include "make_playlists_tool.h"

#include "catalogue/playlist_maker.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"
#include "settings/drive_letter_memory.h"
#include "startup/command_line.h"

#include <QFileInfo>

#include <optional>

namespace platterix {

namespace {

const QString kProgram = QStringLiteral("platterix-make-playlists");
const QString kDryRun = QStringLiteral("dry-run");

// Exactly one positional argument is required, and the dry-run switch, short form n, is the only
// option.
CommandLineSyntax makePlaylistsCommandLine() {
    CommandLineSyntax syntax{
        kProgram,
        QStringLiteral(
            "Makes an extended M3U playlist, named \"Artist - Album.m3u\" from the songs' tags, in\n"
            "every folder at or below FOLDER that holds songs and no playlist yet. Existing\n"
            "playlists are never replaced or changed. FOLDER is a path of this system or of the\n"
            "jukebox's drives (c:\\music). Links to folders are followed only when they lead to a\n"
            "folder inside FOLDER; nothing is written outside FOLDER.\n"
            "\n"
            "Exit status: 0 all went well, 1 something could not be read or written, 2 usage error."),
        QStringLiteral("FOLDER"),
        QStringLiteral("the folder to make playlists in"),
        false,
        {{QStringLiteral("n"), kDryRun, QStringLiteral("Says what would be made, writes nothing.")}},
    };
    syntax.minPositional = 1;
    syntax.maxPositional = 1;
    return syntax;
}

// Writes the text in the local 8-bit encoding as raw bytes, followed by a newline.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Drive form is an ASCII letter followed by a colon, as in c:\music, so a non-ASCII letter before
// the colon does not count.
bool isDriveForm(const QString& path) {
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

// The native folder an argument names: a path of this system, or a drive-form path.
std::optional<QString> nativeFolder(const QString& argument) {
    QString path = argument;
    // Only a drive-form argument goes through the drive map, and a path the map cannot translate
    // gives no folder.
    if (isDriveForm(argument)) {
        const FileSystem fs(RememberedDriveMap());
        const std::optional<QString> native = fs.toNative(argument);
        if (!native) return std::nullopt;
        path = *native;
    }
    const QFileInfo info(path);
    // A missing path or one that is not a directory gives no folder.
    if (!info.isDir()) return std::nullopt;
    return info.absoluteFilePath();
}

}  // namespace

QStringList MakePlaylistsReportLines(const PlaylistMakerReport& report, bool dryRun) {
    // Names come from the folder walked: each is shown escaped, on its own line.
    const auto name = [](const QString& text) { return OneLineText(text); };
    const QString madeWord = dryRun ? QStringLiteral("would make") : QStringLiteral("made");
    QStringList lines;
    for (const auto& made : report.made) {
        // For example, a playlist of 1 song gives "made: NAME (1 song" and one of 12 songs gives
        // "(12 songs". The closing parenthesis is added after any taken name.
        QString line = QStringLiteral("%1: %2 (%3 song%4")
                           .arg(madeWord, name(made.playlist))
                           .arg(made.songs)
                           .arg(made.songs == 1 ? "" : "s");
        if (!made.nameTaken.isEmpty()) line += QStringLiteral("; %1 was taken").arg(name(made.nameTaken));
        lines << line + u')';
    }
    for (const auto& skipped : report.skipped) {
        lines << QStringLiteral("skipped: %1 (holds the playlist %2)")
                     .arg(name(skipped.folder), name(skipped.playlist));
    }
    // Each problem list gives one line per entry under its heading, in the order unreadable, not
    // written, not followed.
    const auto problems = [&](const char* heading, const std::vector<ScanProblem>& list) {
        for (const auto& problem : list) {
            lines << QStringLiteral("%1: %2 (%3)")
                         .arg(QLatin1String(heading), name(problem.path), name(problem.reason));
        }
    };
    problems("unreadable", report.unreadable);
    problems("not written", report.notWritten);
    problems("not followed", report.notFollowed);
    // The summary line reads, for example, "3 made, 1 skipped, 0 unreadable, 0 not written", or "3
    // would make" on a dry run. The not-followed count appears only when it is nonzero, and ",
    // cancelled" only for a cancelled run.
    lines << QStringLiteral("%1 %2, %3 skipped, %4 unreadable, %5 not written%6%7")
                 .arg(report.made.size())
                 .arg(madeWord)
                 .arg(report.skipped.size())
                 .arg(report.unreadable.size())
                 .arg(report.notWritten.size())
                 .arg(report.notFollowed.empty()
                          ? QString()
                          : QStringLiteral(", %1 not followed").arg(report.notFollowed.size()))
                 .arg(report.cancelled ? QStringLiteral(", cancelled") : QString());
    return lines;
}

namespace {

void printReport(const PlaylistMakerReport& report, bool dryRun, std::FILE* out) {
    for (const QString& line : MakePlaylistsReportLines(report, dryRun)) print(out, line);
}

}  // namespace

int RunMakePlaylists(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    // The program name is put first, as argv would give it, so the syntax parser sees a full
    // command line.
    const CommandLineOutcome command = ParseCommandLine(QStringList{kProgram} + arguments, makePlaylistsCommandLine());
    // Any code returned here ends the run with that exit status.
    if (const auto exitCode = Report(command, out, err)) return *exitCode;
    PlaylistMakerOptions options;
    options.dryRun = command.switchesSet.contains(kDryRun);
    // With minPositional and maxPositional both 1, a command that passed parsing holds exactly one
    // positional argument.
    const QString& given = command.positional.first();
    const std::optional<QString> folder = nativeFolder(given);
    // A folder that cannot be mapped, is missing or is not a directory is reported as a usage
    // error.
    if (!folder) return ReportUsageError(kProgram, given + QStringLiteral(" is no folder"), err);

    const PlaylistMakerReport report = MakeAlbumPlaylists(*folder, options);
    printReport(report, options.dryRun, out);
    // Exit 1 when the report records any failure, otherwise 0, whether or not it was a dry run.
    return report.anyFailed() ? 1 : 0;
}

}  // namespace platterix
