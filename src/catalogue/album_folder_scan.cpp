/*
 * Walks a folder tree with opendir and readdir, sorting each folder's entries into songs,
 * playlists and subfolders, and files the results into one AlbumFolderScan. ScanAlbumFolders trims
 * the folder's trailing slashes, takes its canonical path as the root and runs one Walker
 * depth-first. The Walker's set of device and inode pairs keeps a folder reached twice, through a
 * link, from being walked again, and also counts folders against kMaxScanFolders. A false return
 * from `visited` unwinds the whole recursion and becomes the scan's `cancelled` flag.
 */
#include "album_folder_scan.h"

#include "platform/error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cerrno>

namespace platterix {

namespace {

// The formats the player plays that people keep albums in.
constexpr std::array<QStringView, 20> kSongExtensions = {
    u"mp3", u"mp2", u"ogg", u"oga", u"opus", u"flac", u"m4a", u"m4b", u"aac", u"wav",
    u"wma", u"ape", u"mpc", u"wv",  u"aif",  u"aiff", u"tta", u"spx", u"mka", u"alac",
};
constexpr std::array<QStringView, 3> kPlaylistExtensions = {u"m3u", u"m3u8", u"pls"};

template <std::size_t N>
bool hasExtension(const QString& name, const std::array<QStringView, N>& extensions) {
    // A name with no dot, or whose only dot is its first character (".mp3"), has no extension;
    // "a.MP3" yields "MP3", which matches "mp3" with case ignored.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(), [&](QStringView known) {
        return extension.compare(known, Qt::CaseInsensitive) == 0;
    });
}

// Why a song's name cannot stand on a playlist line, or nothing.
QString unusableNameReason(const QString& name, const QByteArray& raw) {
    // Decoding and then encoding gives back different bytes when the raw name is not valid in the
    // local 8-bit encoding.
    if (QFile::encodeName(name) != raw) return QStringLiteral("its name is not valid text");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return QStringLiteral("its name holds a control character");
        }
        if (c == u'\\') return QStringLiteral("its name holds a backslash");
    }
    return QString();
}

// Ties without case fall back to a case-sensitive comparison, so "A" and "a" still get a fixed
// order: "A" sorts first.
bool lessWithoutCase(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

bool isInside(const QString& canonicalPath, const QString& canonicalRoot) {
    if (canonicalPath.isEmpty() || canonicalRoot.isEmpty()) return false;
    // A root of "/" holds every path, and a nonexistent path has an empty canonical form and lies
    // nowhere.
    if (canonicalPath == canonicalRoot || canonicalRoot == u"/") return true;
    // The separator check stops "/music2" from counting as inside "/music"; at() is in range
    // because the path starts with the root and is not equal to it, so it is longer.
    return canonicalPath.startsWith(canonicalRoot) && canonicalPath.at(canonicalRoot.size()) == u'/';
}

class Walker {
public:
    Walker(AlbumFolderScan& scan, const std::function<bool(const QString&)>& visited,
           QString canonicalRoot)
        : scan_(scan), visited_(visited), root_(std::move(canonicalRoot)) {}

    // Returns false when the walk was stopped.
    bool walk(const QString& folder, int depth) {
        struct stat st {};
        // A folder that cannot be stat'ed is reported and skipped, and the walk goes on.
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
            scan_.unreadable.push_back({folder, ErrorText(errno)});
            return true;
        }
        const auto key = std::make_pair(st.st_dev, st.st_ino);
        if (seen_.contains(key)) return true;
        // Only the first folder past the limit is reported; every later one is skipped silently.
        if (seen_.size() >= kMaxScanFolders) {
            if (!countReported_) {
                scan_.notFollowed.push_back(
                    {folder, QStringLiteral("more than %1 folders in all").arg(kMaxScanFolders)});
            }
            countReported_ = true;
            return true;
        }
        seen_.insert(key);
        // The callback is told of a folder only after it has been counted and before it is listed.
        if (visited_ && !visited_(folder)) return false;

        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir) {
            scan_.unreadable.push_back({folder, ErrorText(errno)});
            return true;
        }
        QStringList songs;
        QStringList playlists;
        QStringList subfolders;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray raw(entry->d_name);
            if (raw.startsWith('.')) continue;  // hidden, and "." and ".."
            const QString name = QFile::decodeName(raw);
            const QString path = JoinNativePath(folder, name);
            bool isFolder = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            bool isLink = entry->d_type == DT_LNK;
            // Some file systems leave d_type unknown, so lstat tells whether the entry is a link.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat own {};
                isLink = ::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode);
            }
            if (isLink || entry->d_type == DT_UNKNOWN) {
                struct stat target {};
                // stat follows the link; for a broken link it fails and both flags stay false, so
                // the entry is ignored.
                if (::stat(QFile::encodeName(path).constData(), &target) == 0) {
                    isFolder = S_ISDIR(target.st_mode);
                    isFile = S_ISREG(target.st_mode);
                }
            }
            // Only links are checked against the root, because a plain subfolder lies inside by
            // construction.
            if (isFolder && isLink && !LiesInside(path, root_)) {
                scan_.notFollowed.push_back({path, QStringLiteral("a link out of the folder")});
            } else if (isFolder && QFile::encodeName(name) != raw) {
                // Its path could not be given back to the system, nor stand in a playlist.
                scan_.unreadable.push_back({path, QStringLiteral("its name is not valid text")});
            } else if (isFolder) {
                subfolders.append(name);
            } else if (isFile && IsPlaylistFileName(name)) {
                playlists.append(name);
            } else if (isFile && IsSongFileName(name)) {
                const QString reason = unusableNameReason(name, raw);
                if (reason.isEmpty()) {
                    songs.append(name);
                } else {
                    scan_.unreadable.push_back({path, reason});
                }
            }
        }
        ::closedir(dir);

        if (!songs.isEmpty()) {
            // When a playlist is present the songs are not recorded at all, only the first
            // playlist in name order.
            if (!playlists.isEmpty()) {
                std::sort(playlists.begin(), playlists.end(), lessWithoutCase);
                scan_.withPlaylist.push_back({folder, playlists.first()});
            } else {
                std::sort(songs.begin(), songs.end(), lessWithoutCase);
                scan_.albums.push_back({folder, songs});
            }
        }
        std::sort(subfolders.begin(), subfolders.end(), lessWithoutCase);
        for (const QString& sub : subfolders) {
            const QString path = JoinNativePath(folder, sub);
            // The root is depth 0, so a folder at depth 32 is still listed, but each of its
            // subfolders is reported instead of walked.
            if (depth >= kMaxScanDepth) {
                scan_.notFollowed.push_back(
                    {path, QStringLiteral("more than %1 folders deep").arg(kMaxScanDepth)});
                continue;
            }
            // A stop skips the remaining sibling folders as well.
            if (!walk(path, depth + 1)) return false;
        }
        return true;
    }

private:
    AlbumFolderScan& scan_;
    // Held by reference: the Walker must not outlive the callback passed to ScanAlbumFolders.
    const std::function<bool(const QString&)>& visited_;
    const QString root_;
    QSet<std::pair<dev_t, ino_t>> seen_;
    bool countReported_ = false;
};

}  // namespace

QString JoinNativePath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool IsSongFileName(const QString& name) {
    return hasExtension(name, kSongExtensions);
}

bool IsPlaylistFileName(const QString& name) {
    return hasExtension(name, kPlaylistExtensions);
}

bool LiesInside(const QString& nativePath, const QString& canonicalRoot) {
    return isInside(QFileInfo(nativePath).canonicalFilePath(), canonicalRoot);
}

AlbumFolderScan ScanAlbumFolders(const QString& nativeFolder,
                                 const std::function<bool(const QString&)>& visited) {
    AlbumFolderScan scan;
    QString folder = nativeFolder;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    // For a folder that does not exist the root is empty, so no link can lie inside it, and the
    // walk reports the folder as unreadable.
    const QString root = QFileInfo(folder).canonicalFilePath();
    scan.cancelled = !Walker(scan, visited, root).walk(folder, 0);
    return scan;
}

}  // namespace platterix
