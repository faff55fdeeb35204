// The packed operations the audio path is written in: four float lanes (F32x4), two double
// lanes (F64x2) and four 32-bit integer lanes (I32x4), in namespace grizzlewick::lanes. Each
// processor family gives them in a file of its own with one result for every input, the one
// written beside each operation there (NaN, signed zeros and subnormals included), so that
// the code above them gives the same bits on every processor:
//   dsp/lanes_sse2.h   x86 (i686 and x86_64): SSE2
//   dsp/lanes_neon.h   aarch64: Advanced SIMD
// A mask is an F32x4 (or I32x4) whose lanes are all ones or all zeros.
#pragma once

#include <cstdint>

#include "dsp/bits.h"

#if defined(__SSE2__)
#include "dsp/lanes_sse2.h"
#elif defined(__aarch64__)
#include "dsp/lanes_neon.h"
#else
#error "no lane form for this processor: add dsp/lanes_<family>.h"
#endif

namespace grizzlewick {

// Four-lane constants as 16-byte rows in memory: instructions take them as operands
// directly, where a constant built in a register would be built again after every store to a
// float that might alias it.
struct alignas(16) Lanes {
    std::uint32_t bits[4];
    lanes::F32x4 load() const { return lanes::loadRowAligned(bits); }
};

constexpr Lanes lanesOf(float f) { return Lanes{{floatBits(f), floatBits(f), floatBits(f), floatBits(f)}}; }
constexpr Lanes lanesOfBits(std::uint32_t b) { return Lanes{{b, b, b, b}}; }

inline constexpr Lanes kMagnitudeLanes = lanesOfBits(0x7FFFFFFFu);
inline constexpr Lanes kSignLanes = lanesOfBits(0x80000000u);

}  // namespace grizzlewick
