// The bits of a float and the float of some bits, for tests that compare results exactly (NaN, -0 and all).
#pragma once

#include <cstdint>
#include <cstring>

namespace grizzlewick {

inline std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float floatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace grizzlewick
