// The shaper's step index: which of the 128 logarithmic steps a magnitude falls into,
// s = trunc(float(log10(float(a + 1))) * 635.0), clamped to 0 … 127.
#pragma once

#include <cstdint>

namespace grizzlewick {

constexpr int kShaperSteps = 128;

// Table lookup, bit-identical to shaperStepReference for every float a >= 0 (and defined for
// NaN and negative input, which give 127 and 0). Audio thread; never allocates or locks.
int shaperStep(float a);

// The straightforward form with two library calls; the lookup is proven against it.
int shaperStepReference(float a);

}  // namespace grizzlewick
