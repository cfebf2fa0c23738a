#include "playlist_loader.h"

#include "jukebox_list.h"
#include "model.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "playlist_parser.h"
#include "search_index_worker.h"

#include <algorithm>
#include <memory>

namespace platterix {

namespace {

// Reads up to 200 lines into Album `album`; returns the number of the next line to read
// (the lines read plus 1).
int readPlaylistLines(Catalogue& catalogue, int album, const FileSystem& fs) {
    int readCounter = 1;
    const std::unique_ptr<QFile> file = fs.openForReading(catalogue.AlbumPaths[album]);
    if (!file) return readCounter;
    LineReader reader(*file);
    while (readCounter <= kMaxLinesRead &&
           reader.readLine(catalogue.AlbumLines(album, readCounter))) {
        catalogue.AlbumLineCounts[album] = static_cast<std::uint8_t>(readCounter);
        ++readCounter;
    }
    return readCounter;
}

}  // namespace

void LoadAlbum(Catalogue& catalogue, int album, const QString& albumPath, const FileSystem& fs,
               QStringList* writtenTitles) {
    catalogue.AlbumPaths[album] = albumPath;
    for (int line = 1; line <= kLastAlbumLine; ++line) catalogue.AlbumLines(album, line).clear();
    catalogue.AlbumLineCounts[album] = 0;
    const int readCounter = readPlaylistLines(catalogue, album, fs);
    ParseAlbumLines(catalogue, album, readCounter, fs, writtenTitles);
}

int LoadCatalogue(const JukeboxList& list, Catalogue& catalogue, const FileSystem& fs,
                  const std::function<void(int)>& progress, SearchIndex* search) {
    const FileSystem::ListingCacheScope listings(fs);
    // The index of the RELOAD before goes first (freed by the worker, on its thread): the
    // two are never held together. Its worker, if it is still at work, reads the Catalogue:
    // it is done before a line is written.
    std::unique_ptr<SearchIndexWorker> indexer;
    if (search) {
        search->documentCount();
        indexer = std::make_unique<SearchIndexWorker>(catalogue, std::move(*search));
    }
    QStringList writtenTitles;
    const int count = std::min(list.count(), kMaxAlbums);
    for (int n = 1; n <= count; ++n) {
        if (progress) progress(n);
        LoadAlbum(catalogue, n, PathOf(list.at(n - 1)), fs, indexer ? &writtenTitles : nullptr);
        if (indexer) indexer->addAlbum(n, std::move(writtenTitles));
    }
    catalogue.AlbumCount = static_cast<std::int16_t>(count);
    for (int n = count + 1; n < kAlbumSlots; ++n) catalogue.AlbumPaths[n].clear();
    if (indexer) {
        indexer->end();
        *search = SearchIndex::BeingBuilt(std::move(indexer));
    }
    return count;
}

}  // namespace platterix
