#include "album_art_memo.h"

#include "platform/file_system.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace platterix {

namespace {

// The modification time of the folder that holds the playlist, in nanoseconds; none when
// it cannot be read (nothing is kept then).
std::optional<qint64> folderStamp(const QString& albumPath, const FileSystem& fs) {
    const qsizetype name = std::max(albumPath.lastIndexOf(u'\\'), albumPath.lastIndexOf(u'/')) + 1;
    const FileSystem::Lookup folder = fs.lookup(name > 0 ? albumPath.left(name) : QString());
    if (!folder.isFolder()) return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(folder.native).constData(), &st) != 0) return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

AlbumArt AlbumArtMemo::find(const QString& albumPath, const FileSystem& fs) {
    const std::optional<qint64> stamp = folderStamp(albumPath, fs);
    if (stamp) {
        const auto known = kept_.constFind(albumPath);
        if (known != kept_.cend() && known->folderStamp == *stamp) {
            // A picture file written over in place leaves its folder as it was: its own
            // time and size tell the cover's cache to decode it again.
            const std::optional<PictureSource>& picture = known->art.picture;
            if (!picture || picture->kind != PictureSource::Kind::File) return known->art;
            const PictureSource now = PictureSource::OfFile(picture->path, picture->shownPath);
            if (now.size >= 0) {
                AlbumArt art = known->art;
                art.picture = now;
                return art;
            }
        }
    }
    ++lookups_;
    AlbumArt art = FindAlbumArt(albumPath, fs);
    if (stamp) {
        kept_.insert(albumPath, {art, *stamp});
    } else {
        kept_.remove(albumPath);
    }
    return art;
}

}  // namespace platterix
