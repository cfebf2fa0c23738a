/*
 * Runs a SearchIndexBuilder on its own thread, fed through a queue that addAlbum fills and work
 * drains under one mutex and condition variable. end() lets work finish the index once the queue
 * is empty, and takeIndex joins to hand it over.
 */
#include "search_index_worker.h"

namespace platterix {

namespace {
// Albums waiting for the worker at the most: the loop waits rather than hold more.
constexpr std::size_t kMostWaiting = 16;
}  // namespace

// thread_ is declared last, so every member work() uses is built before it starts.
SearchIndexWorker::SearchIndexWorker(const Catalogue& catalogue, SearchIndex retired)
    : catalogue_(catalogue), retired_(std::move(retired)), thread_([this] { work(); }) {}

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

void SearchIndexWorker::addAlbum(int album, QStringList writtenTitles) {
    std::unique_lock lock(mutex_);
    // Blocks while 16 Albums wait; work() wakes it after each pop.
    changed_.wait(lock, [this] { return albums_.size() < kMostWaiting; });
    albums_.emplace_back(album, std::move(writtenTitles));
    lock.unlock();
    changed_.notify_all();
}

void SearchIndexWorker::work() {
    // Frees the previous index on this thread, not the caller's.
    retired_ = SearchIndex();
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ending_ || !albums_.empty(); });
        // Only breaks when ending with nothing queued, so every Album handed over before end() is
        // built.
        if (albums_.empty()) break;  // ending, and nothing left
        const auto [album, writtenTitles] = std::move(albums_.front());
        albums_.pop_front();
        // Unlocked while building, so addAlbum can queue more meanwhile.
        lock.unlock();
        changed_.notify_all();
        builder_.addAlbum(catalogue_, album, writtenTitles);
    }
    built_ = builder_.finish();
}

void SearchIndexWorker::end() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
}

SearchIndex SearchIndexWorker::takeIndex() {
    end();
    if (thread_.joinable()) thread_.join();
    return std::move(built_);
}

}  // namespace platterix
