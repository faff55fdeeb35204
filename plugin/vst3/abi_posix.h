// What differs on Linux (and macOS): the default calling convention, the result codes and
// the byte order of interface identifiers. Included by base.h only.
#pragma once

#include <cstdint>

#define GRZ_VST3_METHOD

namespace grizzlewick::vst3::abi {

constexpr std::int32_t kNoInterface = -1;
constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultFalse = 1;
constexpr std::int32_t kInvalidArgument = 2;
constexpr std::int32_t kNotImplemented = 3;
constexpr std::int32_t kInternalError = 4;
constexpr std::int32_t kNotInitialized = 5;
constexpr std::int32_t kOutOfMemory = 6;

// Each of the four words most significant byte first.
constexpr void placeWords(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4,
                          unsigned char (&bytes)[16]) {
    const std::uint32_t words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<unsigned char>(words[w] >> (24 - 8 * b));
}

}  // namespace grizzlewick::vst3::abi
