#include "make_playlists_tool.h"

#include "catalogue/playlist_maker.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"
#include "settings/drive_letter_memory.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace platterix {

namespace {

constexpr const char* kUsage =
    "usage: platterix-make-playlists [--dry-run] FOLDER\n"
    "\n"
    "Makes an extended M3U playlist, named \"Artist - Album.m3u\" from the songs' tags, in\n"
    "every folder at or below FOLDER that holds songs and no playlist yet. Existing\n"
    "playlists are never replaced or changed. FOLDER is a path of this system or of the\n"
    "jukebox's drives (c:\\music). Links to folders are followed only when they lead to a\n"
    "folder inside FOLDER; nothing is written outside FOLDER.\n"
    "\n"
    "  -n, --dry-run  say what would be made, write nothing\n"
    "  -h, --help     show this help\n"
    "  -v, --version  show the version\n"
    "\n"
    "Exit status: 0 all went well, 1 something could not be read or written, 2 usage error.\n";

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int usageError(std::FILE* err, const QString& problem) {
    print(err, QStringLiteral("platterix-make-playlists: ") + problem);
    std::fputs(kUsage, err);
    return 2;
}

bool isDriveForm(const QString& path) {
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

// The native folder an argument names: a path of this system, or a drive-form path.
std::optional<QString> nativeFolder(const QString& argument) {
    QString path = argument;
    if (isDriveForm(argument)) {
        const FileSystem fs(RememberedDriveMap());
        const std::optional<QString> native = fs.toNative(argument);
        if (!native) return std::nullopt;
        path = *native;
    }
    const QFileInfo info(path);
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
    const auto problems = [&](const char* heading, const std::vector<ScanProblem>& list) {
        for (const auto& problem : list) {
            lines << QStringLiteral("%1: %2 (%3)")
                         .arg(QLatin1String(heading), name(problem.path), name(problem.reason));
        }
    };
    problems("unreadable", report.unreadable);
    problems("not written", report.notWritten);
    problems("not followed", report.notFollowed);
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
    PlaylistMakerOptions options;
    QStringList folders;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            if (argument == u"--") {
                optionsEnded = true;
            } else if (argument == u"-h" || argument == u"--help") {
                std::fputs(kUsage, out);
                return 0;
            } else if (argument == u"-v" || argument == u"--version") {
                print(out, QStringLiteral("platterix-make-playlists ") + QCoreApplication::applicationVersion());
                return 0;
            } else if (argument == u"-n" || argument == u"--dry-run") {
                options.dryRun = true;
            } else {
                return usageError(err, QStringLiteral("unknown option ") + argument);
            }
            continue;
        }
        folders.append(argument);
    }
    if (folders.size() != 1) {
        return usageError(err, folders.isEmpty() ? QStringLiteral("no folder given")
                                                 : QStringLiteral("one folder at a time"));
    }
    const std::optional<QString> folder = nativeFolder(folders.first());
    if (!folder) return usageError(err, folders.first() + QStringLiteral(" is no folder"));

    const PlaylistMakerReport report = MakeAlbumPlaylists(*folder, options);
    printReport(report, options.dryRun, out);
    return report.anyFailed() ? 1 : 0;
}

}  // namespace platterix
