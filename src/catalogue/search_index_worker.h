#pragma once

#include "search_index.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platterix {

class Catalogue;

// Builds a SearchIndex on a thread of its own from the Albums the loading loop hands over as
// it reads them, so that the loop goes on reading while their words are folded, and RELOAD
// need not wait for the index at its end: the index is used seconds later at the earliest,
// when a visitor types. The thread reads an Album's lines in the Catalogue once the loop is
// done with them and has handed the Album over, without copying them; nothing writes them
// until the next RELOAD, which waits for this worker first. The index of the RELOAD before is
// freed on the worker's thread too.
class SearchIndexWorker {
public:
    SearchIndexWorker(const Catalogue& catalogue, SearchIndex retired);
    ~SearchIndexWorker();
    SearchIndexWorker(const SearchIndexWorker&) = delete;
    SearchIndexWorker& operator=(const SearchIndexWorker&) = delete;

    // Album `album` of the Catalogue, just loaded, with its title lines as written.
    void addAlbum(int album, QStringList writtenTitles);
    // Every Album is handed over: the worker finishes the index on its own.
    void end();
    // Waits for the index of the Albums handed over (end() first).
    SearchIndex takeIndex();

private:
    void work();

    const Catalogue& catalogue_;
    SearchIndex retired_;         // freed by the worker thread first
    SearchIndexBuilder builder_;  // used by the worker thread only
    SearchIndex built_;           // the worker's result
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, QStringList>> albums_;  // handed over, with their title lines
    bool ending_ = false;
    std::thread thread_;  // last: it runs on the members above
};

}  // namespace platterix
