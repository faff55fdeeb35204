#include "dsp/shaper_step.h"

#include <cstring>

#include "dsp/shaper_step_table.h"

namespace grizzlewick {

// The lookup works on u = a + 1 in [1, 2), where the 128 steps begin at 127 thresholds. The top
// nine bits of u's significand pick a bucket narrow enough (2^14 units of the last place) never
// to hold two thresholds; the bucket's entry gives its first step and the threshold inside it.
int shaperStep(float a) {
    const float u = a + 1.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &u, sizeof bits);
    const std::uint32_t significand = bits - 0x3F800000u;  // bits of 1.0f
    if (significand < kShaperStepBucketSpan * kShaperStepBucketCount) {
        const std::uint32_t entry = kShaperStepBuckets[significand / kShaperStepBucketSpan];
        return static_cast<int>(entry >> 24) + ((significand >= (entry & 0xFFFFFFu)) ? 1 : 0);
    }
    // Below 1 (negative a) the logarithm is negative: step 0. From 2 on (infinity and NaN
    // included) every u lies past the last threshold: step 127.
    return (u < 1.0f) ? 0 : kShaperSteps - 1;
}

}  // namespace grizzlewick
