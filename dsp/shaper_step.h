// The shaper's step index: which of the 128 logarithmic steps a magnitude falls into,
// s = trunc(float(log10(float(a + 1))) * 635.0), clamped to 0 … 127.
#pragma once

#include <cstdint>

#include "dsp/bits.h"
#include "dsp/shaper_step_table.h"
#include "dsp/shaper_table.h"

namespace grizzlewick {

// Table lookup, bit-identical to shaperStepReference for every float a >= 0 (and defined for
// NaN and negative input, which give 127 and 0). Audio thread; never allocates or locks.
//
// The lookup works on u = a + 1 in [1, 2), where the 128 steps begin at 127 thresholds. The top
// nine bits of u's significand pick a bucket narrow enough (2^14 units of the last place) never
// to hold two thresholds; the bucket's entry gives its first step and the threshold inside it.
// Inline: the audio path calls it twice per frame.
inline int shaperStep(float a) {
    const float u = a + 1.0f;
    const std::uint32_t significand = floatBits(u) - 0x3F800000u;  // bits of 1.0f
    if (significand < kShaperStepBucketSpan * kShaperStepBucketCount) {
        const std::uint32_t entry = kShaperStepBuckets[significand / kShaperStepBucketSpan];
        return static_cast<int>(entry >> 24) + ((significand >= (entry & 0xFFFFFFu)) ? 1 : 0);
    }
    // Below 1 (negative a) the logarithm is negative: step 0. From 2 on (infinity and NaN
    // included) every u lies past the last threshold: step 127.
    return (u < 1.0f) ? 0 : kTableSize - 1;
}

// The straightforward form with two library calls; the lookup is proven against it.
int shaperStepReference(float a);

}  // namespace grizzlewick
