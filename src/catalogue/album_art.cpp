/*
 * Finds an Album's title and picture from its playlist path. The title is the file name up to its
 * playlist extension. The picture search goes in order: a picture beside the playlist with the
 * same base name, then a folder picture under a usual name. If neither is found, the Album-number
 * overload reads the Album's songs and takes the first with an embedded picture. FindSongPicture
 * can be cancelled through a shared atomic flag between songs.
 */
#include "album_art.h"

#include "album_folder_scan.h"
#include "embedded_picture.h"
#include "model.h"
#include "platform/file_system.h"

#include <algorithm>
#include <array>

namespace platterix {

namespace {

constexpr std::array<QStringView, 3> kPictureExtensions = {u".jpg", u".gif", u".bmp"};
constexpr std::array<QStringView, 2> kPlaylistExtensions = {u".pls", u".m3u"};
// The names people give an album's picture in its folder, in the order they are looked for.
constexpr std::array<QStringView, 4> kFolderPictureNames = {u"folder", u"cover", u"front", u"album"};
constexpr std::array<QStringView, 3> kFolderPictureExtensions = {u".jpg", u".jpeg", u".png"};

// Where the file name begins, after the last backslash or slash; 0 when there is neither, since
// lastIndexOf gives -1. For "c:\music\a.pls" this is 9.
qsizetype nameStart(const QString& path) {
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
}

std::optional<PictureSource> pictureFile(const QString& shownPath, const FileSystem::Lookup& found) {
    if (found.probe != FileSystem::Probe::Found) return std::nullopt;
    return PictureSource::OfFile(found.native, shownPath);
}

// The picture a folder holds under one of the usual names. One listing of the folder's
// pictures serves every name; among names that differ only in letter case the listing's
// (case-blind) first wins.
std::optional<PictureSource> folderPicture(const QString& folder, const FileSystem& fs) {
    // One listing whose pattern covers .jpg, .jpeg and .png. Name order outranks extension order,
    // so folder.png wins over cover.jpg.
    const QStringList pictures = fs.listNormalFiles(folder, QStringLiteral("*.[jp][pn]*g"));
    if (pictures.isEmpty()) return std::nullopt;
    for (QStringView name : kFolderPictureNames) {
        for (QStringView extension : kFolderPictureExtensions) {
            const QString wanted = name.toString() + extension.toString();
            for (const QString& picture : pictures) {
                if (picture.compare(wanted, Qt::CaseInsensitive) == 0)
                    return pictureFile(folder + picture, fs.findNormalFile(folder + picture));
            }
        }
    }
    return std::nullopt;
}

// Where the playlist extension of an Album's path begins; -1 when it has none.
qsizetype playlistExtensionAt(const QString& albumPath) {
    const qsizetype name = nameStart(albumPath);
    for (QStringView ext : kPlaylistExtensions) {
        // The search starts at the name, so a dot in a folder name is never taken. .pls is tried
        // before .m3u, and either is matched in any letter case.
        const qsizetype at = albumPath.indexOf(ext, name, Qt::CaseInsensitive);
        if (at >= 0) return at;
    }
    return -1;
}

}  // namespace

QString AlbumTitleOf(const QString& albumPath) {
    const qsizetype name = nameStart(albumPath);
    const qsizetype extension = playlistExtensionAt(albumPath);
    // For example, "c:\rock\Hits.PLS" gives "Hits".
    if (extension >= 0) return albumPath.mid(name, extension - name);
    QString whole = albumPath.mid(name);
    while (whole.endsWith(u' ')) whole.chop(1);
    return whole;
}

AlbumArt FindAlbumArt(const QString& albumPath, const FileSystem& fs) {
    const qsizetype name = nameStart(albumPath);
    const qsizetype extension = playlistExtensionAt(albumPath);
    const QString title = AlbumTitleOf(albumPath);
    // Without a playlist extension there is no base name to pair with, so no picture is looked
    // for.
    if (extension < 0) return {std::nullopt, title};
    const QString base = albumPath.left(extension);
    for (QStringView ext : kPictureExtensions) {
        const FileSystem::Lookup found = fs.findNormalFile(base + ext.toString());
        // The name as stored is joined to the folder, so the shown path has the stored letter
        // case.
        if (found.probe == FileSystem::Probe::Found)
            return {pictureFile(albumPath.left(name) + found.storedName, found), title};
    }
    // A path with no folder part has no folder to list.
    if (name > 0) {
        if (std::optional<PictureSource> picture = folderPicture(albumPath.left(name), fs))
            return {picture, title};
    }
    // The third field asks the Album-number overload to search the songs next.
    return {std::nullopt, title, true};
}

QList<PictureSource> SongsOfAlbum(const Catalogue& catalogue, int album, const FileSystem& fs) {
    QStringList paths;
    for (int k = 1; k <= catalogue.songCount(album); ++k) paths.append(catalogue.songPath(album, k));
    return SongsOfPaths(paths, fs);
}

QList<PictureSource> SongsOfPaths(const QStringList& paths, const FileSystem& fs) {
    QList<PictureSource> songs;
    for (const QString& song : paths) {
        // Only names IsSongFileName accepts and files that exist become sources, so the list can
        // be shorter than the Album.
        if (!IsSongFileName(song.mid(nameStart(song)))) continue;
        const FileSystem::Lookup found = fs.findNormalFile(song);
        if (found.probe != FileSystem::Probe::Found) continue;
        PictureSource source;
        source.kind = PictureSource::Kind::InSong;
        source.path = found.native;
        source.shownPath = song;
        songs.append(source);
    }
    return songs;
}

std::optional<PictureSource> FindSongPicture(const QList<PictureSource>& songs,
                                             const std::atomic<bool>* cancelled) {
    for (const PictureSource& song : songs) {
        // The flag is checked before each song and passed into EmbeddedPictureSize. A cancel
        // returns nullopt, the same as finding nothing.
        if (cancelled && cancelled->load()) return std::nullopt;
        if (EmbeddedPictureSize(song.path, cancelled) > 0)
            return PictureSource::InSong(song.path, song.shownPath);
    }
    return std::nullopt;
}

AlbumArt FindAlbumArt(const Catalogue& catalogue, int album, const FileSystem& fs) {
    AlbumArt art = FindAlbumArt(catalogue.AlbumPaths[album], fs);
    // Songs are read only when the path search asked for it, and here with no cancel flag.
    if (art.songsNext) art.picture = FindSongPicture(SongsOfAlbum(catalogue, album, fs));
    return art;
}

}  // namespace platterix
