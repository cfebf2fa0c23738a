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
// it reads them, so that the loop goes on reading while their words are folded: RELOAD takes
// hardly longer for the index, the processor's second core does the work. The texts are
// handed over as copies (the Catalogue is never read from the other thread), a few Albums at
// a time at the most.
class SearchIndexWorker {
public:
    SearchIndexWorker();
    ~SearchIndexWorker();
    SearchIndexWorker(const SearchIndexWorker&) = delete;
    SearchIndexWorker& operator=(const SearchIndexWorker&) = delete;

    // Album `album` of the Catalogue, just loaded, with its title lines as written.
    void addAlbum(const Catalogue& catalogue, int album, QStringList writtenTitles);
    // Waits for the Albums handed over, and gives the index of them all.
    SearchIndex finish();

private:
    struct AlbumTexts {
        int album = 0;
        QString title;
        QStringList songTitles;
        QStringList writtenTitles;
        QStringList songPaths;
    };
    void work();

    SearchIndexBuilder builder_;  // used by the worker thread only, until finish()
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<AlbumTexts> albums_;
    bool ending_ = false;
    std::thread thread_;  // last: it runs on the members above
};

}  // namespace platterix
