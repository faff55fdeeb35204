// Conversions whose plain C++ forms are undefined for some inputs.
#pragma once

#include <cstdint>
#include <limits>

namespace grizzlewick {

// Truncates toward zero like a cast, but defined everywhere: values beyond the int32 range
// saturate at its limits and NaN gives 0.
inline std::int32_t truncToInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace grizzlewick
