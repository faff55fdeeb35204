// The integer texts without printf must be printf's, to the byte: hosts show them and tests of
// other hosts compare them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "plugin/decimal_text.h"

namespace grizzlewick::testing {
namespace {

// Formats every value with formatDecimal and with snprintf's %*d, over widths 0 to 12 and buffer
// sizes 0 to 16. The returned lengths must agree, and so must all 16 bytes of both buffers. Both
// start out filled with 'x', so a byte written behind the terminator or past the given size counts
// as a difference.
TEST(DecimalText, EqualsPrintfForEveryWidthAndBufferSize) {
    const std::int32_t values[] = {0, 1, -1, 7, 9, 10, -10, 50, -50, 99, 100, 562, 14700, 9999999, -999999,
                                   -1000000, 12345678, -12345678, 99999999, 100000000, INT_MAX, INT_MIN};
    for (std::int32_t value : values) {
        for (int width = 0; width <= 12; ++width) {
            for (std::size_t size = 0; size <= 16; ++size) {
                char expected[16], got[16];
                std::memset(expected, 'x', sizeof expected);
                std::memset(got, 'x', sizeof got);
                // snprintf returns the length before any cut: -1000000 at width 0 gives 8 even
                // with size 4, where only "-10" and the terminator are stored.
                const int printed = std::snprintf(expected, size, "%*d", width, static_cast<int>(value));
                const std::size_t length = formatDecimal(value, width, got, size);
                const std::string what = std::to_string(value) + " width " + std::to_string(width) + " size " +
                                         std::to_string(size);
                ASSERT_EQ(length, static_cast<std::size_t>(printed)) << what;
                ASSERT_EQ(std::memcmp(got, expected, sizeof got), 0) << what << ": '" << std::string(got, size) << "'";
            }
        }
    }
}

}  // namespace
}  // namespace grizzlewick::testing
