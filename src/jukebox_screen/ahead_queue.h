#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSize>
#include <QThreadPool>

#include <functional>

namespace platterix {

// Requests worked off one at a time, in order, on a worker thread of their own, for things
// wanted ahead of the visitor (pictures of the next pages). The owner's mutex guards the
// queue, so that the owner tells under the same lock what is still wanted; the methods named
// ...Locked are called with that lock held. Declare it after everything `work` uses: its
// destructor waits for the worker.
template <typename Request>
class AheadQueue {
public:
    // `done` tells (under the lock) that a request needs no work any more; `work` runs without
    // the lock, with the request, the size asked for and the generation it was asked in.
    using Done = std::function<bool(const Request&, const QSize&)>;
    using Work = std::function<void(const Request&, const QSize&, quint64 generation)>;

    AheadQueue(QMutex& mutex, Done done, Work work)
        : mutex_(mutex), done_(std::move(done)), work_(std::move(work)) {
        worker_.setMaxThreadCount(1);
    }
    ~AheadQueue() {
        {
            QMutexLocker lock(&mutex_);
            requests_.clear();
        }
        worker_.waitForDone();
    }
    AheadQueue(const AheadQueue&) = delete;
    AheadQueue& operator=(const AheadQueue&) = delete;

    // Adds requests at this size (those of another size not started are dropped) and starts
    // the worker; `replace` drops every request not started first.
    void askLocked(const QList<Request>& requests, const QSize& box, bool replace) {
        if (replace || box != box_) requests_.clear();
        box_ = box;
        for (const Request& request : requests) {
            if (!done_(request, box)) requests_.append(request);
        }
        if (running_ || requests_.isEmpty()) return;
        running_ = true;
        worker_.start([this] { workOff(); });
    }
    // Drops the requests not started; work of an older generation finishes unheeded.
    void forgetLocked() {
        requests_.clear();
        ++generation_;
    }
    void clearLocked() { requests_.clear(); }
    quint64 generationLocked() const { return generation_; }
    // Waiting changes nothing the owner holds, so a const owner may wait too.
    void waitForDone() const { worker_.waitForDone(); }

private:
    void workOff() {
        for (;;) {
            Request request;
            QSize box;
            quint64 generation = 0;
            {
                QMutexLocker lock(&mutex_);
                if (requests_.isEmpty()) {
                    running_ = false;
                    return;
                }
                request = requests_.takeFirst();
                box = box_;
                generation = generation_;
                if (done_(request, box)) continue;
            }
            work_(request, box, generation);
        }
    }

    QMutex& mutex_;
    const Done done_;
    const Work work_;
    QList<Request> requests_;
    QSize box_;
    quint64 generation_ = 0;
    bool running_ = false;
    mutable QThreadPool worker_;  // mutable: waiting for it is no change
};

}  // namespace platterix
