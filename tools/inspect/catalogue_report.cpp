#include "catalogue_report.h"

#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "catalogue/search_hit_text.h"
#include "catalogue/search_index.h"
#include "catalogue_json.h"
#include "password/stored_password.h"
#include "platform/file_system.h"
#include "settings/drive_letter_memory.h"
#include "settings/settings_file.h"
#include "startup/command_line.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace platterix {

namespace {


int usageError(std::FILE* err, const QString& problem) {
    return ReportUsageError(QStringLiteral("platterix-inspect"), problem, err);
}

bool isDriveForm(const QString& path) {
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

// The Album path a reload would use for a playlist: PathOf the entry of its name and folder.
std::optional<QString> albumPathOf(const QString& argument, const FileSystem& fs) {
    QString path = argument;
    if (!isDriveForm(path)) {
        const std::optional<QString> form = fs.fromNative(QFileInfo(path).absoluteFilePath());
        if (!form) return std::nullopt;
        path = *form;
    }
    const qsizetype split = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
    return PathOf(MakeEntry(path.mid(split), path.left(split)));
}

// Writes JSON text. A byte-order mark inside a string goes out escaped: some readers,
// Qt's own among them, drop the raw character where it begins a string.
void writeBytes(std::FILE* out, QByteArray bytes) {
    bytes.replace("\xEF\xBB\xBF", "\\ufeff");
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
}

// Prints the head fields, then the Albums one at a time, so the output is never held
// whole in memory.
void printCatalogue(std::FILE* out, const QJsonObject& head, const Catalogue& catalogue,
                    const FileSystem& fs) {
    QByteArray start = QJsonDocument(head).toJson(QJsonDocument::Compact);
    start.chop(1);  // the closing brace: the Albums follow
    writeBytes(out, start + ",\"albums\":[");
    for (int n = 1; n <= catalogue.AlbumCount; ++n) {
        writeBytes(out,
                   (n == 1 ? "\n" : ",\n") +
                       QJsonDocument(AlbumJson(catalogue, n, fs)).toJson(QJsonDocument::Compact));
    }
    writeBytes(out, "]}\n");
}

QJsonObject countsOf(const Catalogue& catalogue) {
    return {{"albumCount", catalogue.AlbumCount}, {"pageCount", PageCount(catalogue.AlbumCount)}};
}

int inspectPlaylists(const QStringList& paths, std::FILE* out, std::FILE* err) {
    if (paths.isEmpty()) return usageError(err, "no playlist given");
    if (paths.size() > kMaxAlbums) {
        return usageError(err, QString("at most %1 playlists, as a reload loads").arg(kMaxAlbums));
    }
    const FileSystem fs(RememberedDriveMap());
    std::vector<QString> albumPaths;
    for (const QString& path : paths) {
        const std::optional<QString> albumPath = albumPathOf(path, fs);
        if (!albumPath) return usageError(err, path + " is on no drive of the drive map");
        albumPaths.push_back(*albumPath);
    }
    auto catalogue = std::make_unique<Catalogue>();
    {
        const FileSystem::ListingCacheScope listings(fs);
        for (std::size_t i = 0; i < albumPaths.size(); ++i) {
            LoadAlbum(*catalogue, static_cast<int>(i) + 1, albumPaths[i], fs);
        }
    }
    catalogue->AlbumCount = static_cast<std::int16_t>(albumPaths.size());
    printCatalogue(out, countsOf(*catalogue), *catalogue, fs);
    return 0;
}

int inspectSettings(std::FILE* out) {
    const FileSystem fs(RememberedDriveMap());
    SettingsState settings;
    ReadSettings(fs, settings);
    // The folders listed by the loading serve the covers' lookups too: each listed once.
    const FileSystem::ListingCacheScope listings(fs);
    auto catalogue = std::make_unique<Catalogue>();
    LoadCatalogue(settings.jukeboxList, *catalogue, fs);

    QJsonObject head = countsOf(*catalogue);
    head.insert("jukeboxList", QJsonArray::fromStringList(settings.jukeboxList.entries()));
    head.insert("storedPasswordIsHashed",
                !settings.storedPassword.isEmpty() &&
                    !stored_password::IsPlainForm(settings.storedPassword));
    head.insert("mode", settings.mode == JukeboxMode::Simulator ? "Simulator" : "MiniPlayer");
    printCatalogue(out, head, *catalogue, fs);
    return 0;
}

// The hits the jukebox screen's search lists for the words, from the Catalogue of the
// settings file's jukebox list, in the order and with the texts of the screen's list.
int inspectSearch(const QStringList& words, std::FILE* out, std::FILE* err) {
    if (words.isEmpty()) return usageError(err, "no words to search for");
    const FileSystem fs(RememberedDriveMap());
    SettingsState settings;
    ReadSettings(fs, settings);
    auto catalogue = std::make_unique<Catalogue>();
    SearchIndex index;
    LoadCatalogue(settings.jukeboxList, *catalogue, fs, {}, &index);

    const QString query = words.join(u' ');
    QJsonArray hits;
    for (const SearchHit& hit : index.find(query)) {
        const SearchHitText text = TextOfHit(*catalogue, hit);
        hits.append(QJsonObject{
            {"kind", hit.isAlbum() ? "album" : "song"},
            {"album", hit.album},
            {"song", hit.song},
            {"score", hit.score},
            {"page", PageOfAlbum(hit.album)},
            {"title", text.title},
            {"detail", text.detail},
            {"path", hit.isAlbum() ? catalogue->AlbumPaths[hit.album]
                                   : catalogue->songPath(hit.album, hit.song)},
        });
    }
    QJsonObject result = countsOf(*catalogue);
    result.insert("query", query.left(kMaxSearchQueryLength));
    result.insert("hits", hits);
    writeBytes(out, QJsonDocument(result).toJson(QJsonDocument::Compact) + "\n");
    return 0;
}

}  // namespace

int RunInspect(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    if (arguments.isEmpty()) return usageError(err, "no command given");
    const QString& command = arguments.first();
    if (command == u"playlist") return inspectPlaylists(arguments.mid(1), out, err);
    if (command == u"search") return inspectSearch(arguments.mid(1), out, err);
    if (command == u"settings") {
        if (arguments.size() > 1) return usageError(err, "settings takes no arguments");
        return inspectSettings(out);
    }
    return usageError(err, "unknown command " + command);
}

}  // namespace platterix
