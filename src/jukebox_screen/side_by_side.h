#pragma once

#include <cstddef>
#include <functional>

namespace platterix {

// Runs work(0) .. work(count - 1) on this thread and on helpers from Qt's shared thread pool,
// one item at a time each, and returns when all are done.
void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace platterix
