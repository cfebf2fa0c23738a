#pragma once

namespace platterix::testing {

// At most 1 % of a core while nothing can play; AddressSanitizer's checks cost a few times more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kIdleCpuLimit = 0.03;
#else
inline constexpr double kIdleCpuLimit = 0.01;
#endif

}  // namespace platterix::testing
