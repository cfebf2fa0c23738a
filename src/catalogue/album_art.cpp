#include "album_art.h"

#include "platform/file_system.h"

#include <algorithm>
#include <array>

namespace platterix {

namespace {

constexpr std::array<QStringView, 3> kPictureExtensions = {u".jpg", u".gif", u".bmp"};
constexpr std::array<QStringView, 2> kPlaylistExtensions = {u".pls", u".m3u"};

qsizetype nameStart(const QString& path) {
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
}

}  // namespace

AlbumArt FindAlbumArt(const QString& albumPath, const FileSystem& fs) {
    const qsizetype name = nameStart(albumPath);
    qsizetype extension = -1;
    for (QStringView ext : kPlaylistExtensions) {
        extension = albumPath.indexOf(ext, name, Qt::CaseInsensitive);
        if (extension >= 0) break;
    }
    if (extension < 0) {
        QString whole = albumPath.mid(name);
        while (whole.endsWith(u' ')) whole.chop(1);
        return {QString(), whole};
    }
    const QString base = albumPath.left(extension);
    for (QStringView ext : kPictureExtensions) {
        const FileSystem::Lookup found = fs.findNormalFile(base + ext.toString());
        if (found.probe == FileSystem::Probe::Found) {
            return {albumPath.left(name) + found.storedName, base.mid(name)};
        }
    }
    return {QString(), base.mid(name)};
}

}  // namespace platterix
