#include "search_index_worker.h"

#include "album_art.h"
#include "model.h"

namespace platterix {

namespace {
// Albums waiting for the worker at the most: the loop waits rather than hold more copies.
constexpr std::size_t kMostWaiting = 16;
}  // namespace

SearchIndexWorker::SearchIndexWorker() : thread_([this] { work(); }) {}

SearchIndexWorker::~SearchIndexWorker() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        albums_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void SearchIndexWorker::addAlbum(const Catalogue& catalogue, int album, QStringList writtenTitles) {
    AlbumTexts texts{album, AlbumTitleOf(catalogue.AlbumPaths[album]), {}, std::move(writtenTitles), {}};
    const int songs = catalogue.songCount(album);
    texts.songTitles.reserve(songs);
    texts.songPaths.reserve(songs);
    for (int k = 1; k <= songs; ++k) {
        texts.songTitles.append(catalogue.songTitle(album, k));
        texts.songPaths.append(catalogue.songPath(album, k));
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return albums_.size() < kMostWaiting; });
    albums_.push_back(std::move(texts));
    lock.unlock();
    changed_.notify_all();
}

void SearchIndexWorker::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ending_ || !albums_.empty(); });
        if (albums_.empty()) return;  // ending, and nothing left
        AlbumTexts texts = std::move(albums_.front());
        albums_.pop_front();
        lock.unlock();
        changed_.notify_all();

        builder_.beginAlbum(texts.album, texts.title);
        for (qsizetype k = 0; k < texts.songTitles.size(); ++k) {
            const QString& title = texts.songTitles[k];
            builder_.addSong(int(k + 1), title,
                             k < texts.writtenTitles.size() ? QStringView(texts.writtenTitles[k]) : title,
                             texts.songPaths[k]);
        }
    }
}

SearchIndex SearchIndexWorker::finish() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return builder_.finish();
}

}  // namespace platterix
