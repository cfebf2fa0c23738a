#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace platterix::bench {

// The median of a benchmark's runs and their range.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

template <typename T>
Spread SpreadOf(std::vector<T> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median =
        n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
    return {median, double(values.front()), double(values.back())};
}

// One line: what was measured, its median and range over the runs.
inline void PrintSpread(const char* what, const std::vector<double>& values, const char* unit) {
    const Spread s = SpreadOf(values);
    std::printf("  %-44s %8.2f %s (%.2f to %.2f)\n", what, s.median, unit, s.low, s.high);
}

// The CPU time this process has used so far, all its threads, user and system.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// "--seconds N" and "--rounds N" among a benchmark's arguments; the seconds at least
// `fewestSeconds`, the rounds at least 1.
struct Rounds {
    int seconds;
    int rounds;
};
inline Rounds ReadRounds(int argc, char** argv, Rounds defaults, int fewestSeconds) {
    Rounds chosen = defaults;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) chosen.seconds = std::max(fewestSeconds, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--rounds") == 0) chosen.rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    return chosen;
}

// "N rounds of S s each, load average at start: ..." (the whole line of /proc/loadavg).
inline void PrintRoundsAndLoad(const Rounds& rounds) {
    std::printf("%d rounds of %d s each, load average at start: ", rounds.rounds, rounds.seconds);
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, load)) std::printf("%s", line);
        std::fclose(load);
    }
}

}  // namespace platterix::bench
