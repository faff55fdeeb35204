/*
 * Widens 8-bit texts to UTF-16, cutting them to fit, and narrows host texts, refusing those that
 * are too long or not ASCII.
 */
#include "plugin/vst3/text16.h"

namespace grizzlewick::vst3 {

void toText16(const char* text, char16* dst, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t n = 0;
    // Without the unsigned step, a signed char 0xE9 would widen to 0xFFE9.
    for (; text[n] && n + 1 < capacity; ++n) dst[n] = static_cast<char16>(static_cast<unsigned char>(text[n]));
    dst[n] = 0;
}

bool fromText16(const char16* text, char* dst, std::size_t capacity) {
    if (!text || capacity == 0) return false;
    for (std::size_t n = 0; n < capacity; ++n) {
        const char16 c = text[n];
        if (c >= 0x80) return false;
        dst[n] = static_cast<char>(c);
        if (c == 0) return true;
    }
    return false;  // no room for the zero
}

}  // namespace grizzlewick::vst3
