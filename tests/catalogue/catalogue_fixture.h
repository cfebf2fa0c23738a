#pragma once

#include "catalogue/jukebox_list.h"
#include "catalogue/model.h"
#include "catalogue/playlist_loader.h"
#include "support/drive_fixture.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace platterix::testing {

using Song = std::pair<QString, QString>;  // title, path

// Writes playlists on the test drives and loads them as Albums.
class CatalogueFixture : public DriveFixture {
protected:
    // Writes a playlist whose lines end with CR LF.
    void writePlaylist(const QString& drivePath, const QStringList& lines) {
        writeFile(drivePath, lines.join("\r\n").toUtf8() + "\r\n");
    }

    // Loads the playlist at a drive path as Album `album`, the way a reload does.
    void load(const QString& drivePath, int album = 1) {
        const qsizetype slash = drivePath.lastIndexOf('\\');
        LoadAlbum(catalogue(), album,
                  PathOf(MakeEntry(drivePath.mid(slash + 1), drivePath.left(slash + 1))), fs());
    }

    // Song k = 1 .. count / 2: title on line 2k, path on line 2k + 1.
    std::vector<Song> songs(int album = 1) {
        std::vector<Song> result;
        for (int k = 1; k <= catalogue().songCount(album); ++k) {
            result.emplace_back(catalogue().songTitle(album, k), catalogue().songPath(album, k));
        }
        return result;
    }

    int count(int album = 1) { return catalogue().AlbumLineCounts[album]; }

    Catalogue& catalogue() {
        if (!catalogue_) catalogue_ = std::make_unique<Catalogue>();
        return *catalogue_;
    }

private:
    std::unique_ptr<Catalogue> catalogue_;
};

}  // namespace platterix::testing
