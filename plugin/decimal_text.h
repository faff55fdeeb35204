// Decimal integers as printf's "%Nd" writes them, without printf: every host text of the effect
// is an integer, and leaving the formatted-output engine out keeps it out of the modules (in the
// Windows DLLs it brings a floating-point printer along, about 17 KB).
#pragma once

#include <cstddef>
#include <cstdint>

namespace grizzlewick {

// Any thread. Writes `value` right-aligned in at least `width` characters (spaces on the left,
// a minus sign for negative numbers) followed by a zero, cut to size - 1 characters as snprintf
// cuts it; nothing when size is 0. Returns the length of the whole text, as snprintf does.
std::size_t formatDecimal(std::int32_t value, int width, char* out, std::size_t size);

}  // namespace grizzlewick
