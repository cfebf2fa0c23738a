/*
 * Runs one job over count numbered items, using this thread together with helpers from Qt's global
 * pool, and blocks until all items are done. Every thread draws the next index from one shared
 * counter.
 */
#include "side_by_side.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace platterix {

void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        // next++ hands each index to exactly one thread, and each thread stops once it draws one
        // past the end.
        for (std::size_t k; (k = next++) < count;) work(k);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    // The calling thread is one worker, so helpers are capped at the pool's size minus one and at
    // count minus one. With count 3 and 8 pool threads, there are 2 helpers.
    const int helpers = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(std::max(0, pool->maxThreadCount() - 1)), count - 1));
    QSemaphore finished;
    for (int h = 0; h < helpers; ++h) {
        pool->start([&] {
            take();
            finished.release();
        });
    }
    take();
    // Every helper must release before returning, because the helpers' lambdas hold references to
    // next, take and finished on this stack.
    finished.acquire(helpers);
}

}  // namespace platterix
