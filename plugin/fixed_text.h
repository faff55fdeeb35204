// 8-bit texts of ours into the fixed text fields of the plug-in interfaces.
#pragma once

#include <cstddef>

namespace grizzlewick {

// Any thread. Copies a text with its zero into `dst`, cut to fit `capacity` bytes; nothing
// when capacity is 0.
inline void copyText(const char* text, char* dst, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t n = 0;
    for (; text[n] && n + 1 < capacity; ++n) dst[n] = text[n];
    dst[n] = 0;
}

template <std::size_t N>
void copyText(const char* text, char (&dst)[N]) {
    copyText(text, dst, N);
}

}  // namespace grizzlewick
