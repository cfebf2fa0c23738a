#pragma once

#include "album_art.h"

#include <QHash>
#include <QString>

namespace platterix {

class FileSystem;

// What the folders of the Albums hold, looked up once and kept: a page turn asks again for
// the same Albums, and each lookup lists the folder and probes up to a dozen names. An
// Album's answer is looked up again only when its playlist's folder has changed since
// (a name added, removed or renamed in it changes the folder's modification time), and all
// is forgotten by clear() (at each RELOAD). Not for several threads at once.
class AlbumArtMemo {
public:
    // FindAlbumArt(albumPath, fs), from memory while the folder is unchanged.
    AlbumArt find(const QString& albumPath, const FileSystem& fs);
    void clear() { kept_.clear(); }

    // Lookups made on disk (not answered from memory), for tests and measurements.
    int lookups() const { return lookups_; }

private:
    struct Kept {
        AlbumArt art;
        qint64 folderStamp = 0;
    };
    QHash<QString, Kept> kept_;
    int lookups_ = 0;
};

}  // namespace platterix
