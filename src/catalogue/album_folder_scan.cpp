#include "album_folder_scan.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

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
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(), [&](QStringView known) {
        return extension.compare(known, Qt::CaseInsensitive) == 0;
    });
}

// Why a song's name cannot stand on a playlist line, or nothing.
QString unusableNameReason(const QString& name, const QByteArray& raw) {
    if (QFile::encodeName(name) != raw) return QStringLiteral("its name is not valid text");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return QStringLiteral("its name holds a control character");
        }
        if (c == u'\\') return QStringLiteral("its name holds a backslash");
    }
    return QString();
}

bool lessWithoutCase(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

class Walker {
public:
    Walker(AlbumFolderScan& scan, const std::function<bool(const QString&)>& visited)
        : scan_(scan), visited_(visited) {}

    // Returns false when the walk was stopped.
    bool walk(const QString& folder) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
            scan_.unreadable.push_back({folder, QString::fromLocal8Bit(std::strerror(errno))});
            return true;
        }
        const auto key = std::make_pair(st.st_dev, st.st_ino);
        if (seen_.contains(key)) return true;
        seen_.insert(key);
        if (visited_ && !visited_(folder)) return false;

        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir) {
            scan_.unreadable.push_back({folder, QString::fromLocal8Bit(std::strerror(errno))});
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
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat target {};
                if (::stat(QFile::encodeName(path).constData(), &target) == 0) {
                    isFolder = S_ISDIR(target.st_mode);
                    isFile = S_ISREG(target.st_mode);
                }
            }
            if (isFolder) {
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
            if (!walk(JoinNativePath(folder, sub))) return false;
        }
        return true;
    }

private:
    AlbumFolderScan& scan_;
    const std::function<bool(const QString&)>& visited_;
    QSet<std::pair<dev_t, ino_t>> seen_;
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

AlbumFolderScan ScanAlbumFolders(const QString& nativeFolder,
                                 const std::function<bool(const QString&)>& visited) {
    AlbumFolderScan scan;
    QString folder = nativeFolder;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    scan.cancelled = !Walker(scan, visited).walk(folder);
    return scan;
}

}  // namespace platterix
