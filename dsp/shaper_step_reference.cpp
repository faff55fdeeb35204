#include <cmath>

#include "dsp/numeric.h"
#include "dsp/shaper_step.h"

// Kept apart from the lookup so that the table generator can build on it alone.

namespace grizzlewick {

int shaperStepReference(float a) {
    if (a != a) return kTableSize - 1;  // NaN: the step the lookup gives for any NaN
    const float u = a + 1.0f;
    const float l = static_cast<float>(std::log10(static_cast<double>(u)));
    // Defined for every l: -inf and the NaN of u < 0 give 0 or less, +inf saturates.
    const std::int32_t s = truncToInt32(static_cast<double>(l) * 635.0);
    if (s > kTableSize - 1) return kTableSize - 1;
    if (s < 0) return 0;
    return s;
}

}  // namespace grizzlewick
