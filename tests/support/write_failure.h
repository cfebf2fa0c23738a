#pragma once

#include <sys/resource.h>
#include <csignal>

namespace platterix::testing {

// Runs `write` with a small file-size limit, so that a write beyond `bytes` fails part-way
// as on a full disk, even for root. Returns what `write` returned.
template <typename Write>
auto WithFileSizeLimit(rlim_t bytes, Write write) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto result = write();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    return result;
}

}  // namespace platterix::testing
