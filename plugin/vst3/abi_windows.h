// What differs on Windows: the methods' calling convention (it matters on x86 only), the
// COM result codes and the GUID byte order of interface identifiers. Included by base.h only.
#pragma once

#include <cstdint>

#define GRZ_VST3_METHOD __stdcall

namespace grizzlewick::vst3::abi {

constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultFalse = 1;
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);
constexpr std::int32_t kInternalError = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t kNotInitialized = static_cast<std::int32_t>(0x8000FFFFu);
constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);

// GUID order: the first word least significant byte first, then the second word's high and
// low halves, each least significant byte first, then the last two words as they read.
constexpr void placeWords(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4,
                          unsigned char (&bytes)[16]) {
    for (int b = 0; b < 4; ++b) bytes[b] = static_cast<unsigned char>(l1 >> (8 * b));
    bytes[4] = static_cast<unsigned char>(l2 >> 16);
    bytes[5] = static_cast<unsigned char>(l2 >> 24);
    bytes[6] = static_cast<unsigned char>(l2);
    bytes[7] = static_cast<unsigned char>(l2 >> 8);
    const std::uint32_t tail[2] = {l3, l4};
    for (int w = 0; w < 2; ++w)
        for (int b = 0; b < 4; ++b) bytes[8 + w * 4 + b] = static_cast<unsigned char>(tail[w] >> (24 - 8 * b));
}

}  // namespace grizzlewick::vst3::abi
