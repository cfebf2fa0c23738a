#pragma once

#include "ahead_queue.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

namespace platterix {

class Catalogue;
class FileSystem;

// The small covers beside the search's hits. Finding an Album's picture looks at its folder
// and may parse its songs' tags, and decoding a large picture takes a while, so each is done
// on a thread of its own, once per Album until clear() (at each RELOAD); the list shows the
// default cover until coversReady(). The thread works with a file system of its own over
// the same drives: the screen's is never used from it.
class SearchCovers : public QObject {
    Q_OBJECT
public:
    explicit SearchCovers(const FileSystem& fs, QObject* parent = nullptr);
    ~SearchCovers() override;

    // The covers of these Albums at `side` pixels, as far as they are ready (a null image for
    // one that is not, or has no picture); the others are asked for.
    QList<QImage> covers(const Catalogue& catalogue, const QList<int>& albums, int side);
    // Forgets every cover and request: pictures and drives may have changed.
    void clear();
    // For tests.
    void waitForCovers() const;

signals:
    void coversReady();

private:
    struct Request {
        int album = 0;
        QString albumPath;
        QStringList songPaths;
    };
    void find(const Request& request, const QSize& box, quint64 generation);

    const FileSystem& screenFs_;  // its drive map only, for the thread's own file system
    std::unique_ptr<FileSystem> fs_;  // the thread's
    mutable QMutex mutex_;
    QHash<int, QImage> covers_;  // by Album, at side_; null: no picture of its own
    int side_ = 0;
    std::atomic<bool> closing_{false};  // set when the screen goes: a decoding stops at once
    AheadQueue<Request> ahead_;  // last: its worker uses the members above
};

}  // namespace platterix
