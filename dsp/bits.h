// The bits of a float or a double, and the float or double of some bits: C++20's std::bit_cast,
// which our compilers offer to C++17 as a builtin, so that these are constexpr too. (An older
// compiler, as Debian 11's that a test builds the module loader with, gets them by memcpy.)
#pragma once

#include <cstdint>
#include <cstring>

namespace grizzlewick {

#if defined(__has_builtin) && __has_builtin(__builtin_bit_cast)
constexpr std::uint32_t floatBits(float f) { return __builtin_bit_cast(std::uint32_t, f); }
constexpr float floatOf(std::uint32_t bits) { return __builtin_bit_cast(float, bits); }
constexpr std::uint64_t doubleBits(double d) { return __builtin_bit_cast(std::uint64_t, d); }
constexpr double doubleOf(std::uint64_t bits) { return __builtin_bit_cast(double, bits); }
#else
template <typename To, typename From>
inline To bitsAs(From from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
inline std::uint32_t floatBits(float f) { return bitsAs<std::uint32_t>(f); }
inline float floatOf(std::uint32_t bits) { return bitsAs<float>(bits); }
inline std::uint64_t doubleBits(double d) { return bitsAs<std::uint64_t>(d); }
inline double doubleOf(std::uint64_t bits) { return bitsAs<double>(bits); }
#endif

}  // namespace grizzlewick
