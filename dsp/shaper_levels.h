// The shaper's table as the audio thread reads it while it processes one block: for each
// bucket of the step lookup, everything a sample falling into it needs, in one 16-byte row.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/relaxed.h"
#include "dsp/shaper_step.h"

namespace grizzlewick {

using ShaperTableEntries = Relaxed<std::int32_t>;  // 128 of them, written by other threads

namespace shaper {

constexpr double kLevelStep = 0.0078125;  // 1/128

// Level of a table entry. In double: 128 - entry must not overflow for any stored entry.
inline float level(std::int32_t entry) {
    return static_cast<float>((128.0 - entry) * kLevelStep);
}

}  // namespace shaper

// One bucket of u = a + 1, as one row of four lanes: a sample whose significand is below
// `threshold` sounds at the bucket's first level, any other at `above` (threshold 2^23: the
// bucket holds no step boundary). The first level is kept as its bits XOR those of `above`, so that the
// choice costs two bit operations: level = above ^ (isBelow & belowXorAbove).
struct ShaperBucket {
    std::uint32_t threshold;
    float above;
    std::uint32_t belowXorAbove;
    std::int32_t step;  // the first step, for reading a row; the lane path does not need it
};
static_assert(sizeof(ShaperBucket) == 16, "one row is one lane load");

class ShaperLevels {
public:
    // Audio thread; never allocates or locks. Takes the 128 entries as they stand and rebuilds
    // the buckets when any differs from the last ones taken, so a table drawn in the editor
    // sounds from the next block on. About 130 loads when nothing changed.
    void refresh(const ShaperTableEntries* table);

    const ShaperBucket* buckets() const { return bucket.data(); }

private:
    void rebuild();

    bool built = false;
    std::array<std::int32_t, kTableSize> entries{};
    std::array<ShaperBucket, kShaperStepBucketCount> bucket{};
};

}  // namespace grizzlewick
