#pragma once

#include <algorithm>
#include <vector>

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

}  // namespace platterix::bench
