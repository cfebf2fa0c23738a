// The libFuzzer target of one entry point, chosen at build time: PLATTERIX_FUZZ_ENTRY names
// the function of fuzz_entries.h and PLATTERIX_FUZZ_NAME the target.
#include "fuzz_entries.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString problem = platterix::fuzz::PLATTERIX_FUZZ_ENTRY(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", PLATTERIX_FUZZ_NAME, problem.toLocal8Bit().constData());
        std::abort();
    }
    return 0;
}
