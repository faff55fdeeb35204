// 8-bit texts of ours into the UTF-16 fields of the interfaces, and host texts back.
#pragma once

#include <cstddef>

#include "plugin/fixed_text.h"  // copyText, for the 8-bit fields
#include "plugin/vst3/base.h"

namespace grizzlewick::vst3 {

// Copies an ASCII (or Latin-1) text with its zero into `dst`, cut to fit `capacity` units.
void toText16(const char* text, char16* dst, std::size_t capacity);

template <std::size_t N>
void toText16(const char* text, char16 (&dst)[N]) {
    toText16(text, dst, N);
}

// Copies a zero-terminated UTF-16 text that holds ASCII only into `dst` with its zero;
// false if it holds anything else or does not fit `capacity` bytes.
bool fromText16(const char16* text, char* dst, std::size_t capacity);

}  // namespace grizzlewick::vst3
