/*
 * Collects the digits of an integer backwards in a small local buffer, then copies them out in
 * reading order behind the padding.
 */
#include "plugin/decimal_text.h"

namespace grizzlewick {

std::size_t formatDecimal(std::int32_t value, int width, char* out, std::size_t size) {
    // Digits from the right; the magnitude as unsigned, so that the most negative value works.
    char digits[12];
    std::size_t count = 0;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Runs at least once, so that 0 gives the digit "0".
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[count++] = '-';

    // For -42 in width 5, count is 3 and padding 2, which gives "  -42".
    const std::size_t padding = width > 0 && static_cast<std::size_t>(width) > count ? width - count : 0;
    const std::size_t length = padding + count;
    if (size == 0) return length;
    std::size_t written = 0;
    // Stopping one short of size keeps a byte for the zero.
    for (std::size_t i = 0; i < padding && written + 1 < size; ++i) out[written++] = ' ';
    for (std::size_t i = count; i > 0 && written + 1 < size; --i) out[written++] = digits[i - 1];
    out[written] = 0;
    return length;
}

}  // namespace grizzlewick
