// Four-lane SSE constants as 16-byte rows in memory: instructions take them as operands
// directly, where a constant built in a register would be built again after every store to a
// float that might alias it.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace grizzlewick {

struct alignas(16) Lanes {
    std::uint32_t bits[4];
    __m128 load() const { return _mm_load_ps(reinterpret_cast<const float*>(bits)); }
};

constexpr std::uint32_t bitsOf(float f) { return __builtin_bit_cast(std::uint32_t, f); }
constexpr Lanes lanesOf(float f) { return Lanes{{bitsOf(f), bitsOf(f), bitsOf(f), bitsOf(f)}}; }
constexpr Lanes lanesOfBits(std::uint32_t b) { return Lanes{{b, b, b, b}}; }

inline constexpr Lanes kMagnitudeLanes = lanesOfBits(0x7FFFFFFFu);
inline constexpr Lanes kSignLanes = lanesOfBits(0x80000000u);

}  // namespace grizzlewick
