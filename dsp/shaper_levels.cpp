/*
 * Copies the shared table and, when any entry changed, expands it into per-bucket rows; shaping
 * reads those rows, not the shared entries.
 */
#include "dsp/shaper_levels.h"

#include "dsp/bits.h"

namespace grizzlewick {

void ShaperLevels::refresh(const ShaperTableEntries* table) {
    // An all-zero table equals the initial copy, so the first call must build regardless.
    bool changed = !built;
    for (int i = 0; i < kTableSize; ++i) {
        const std::int32_t e = table[i].load();
        changed |= e != entries[static_cast<std::size_t>(i)];
        entries[static_cast<std::size_t>(i)] = e;
    }
    if (changed) rebuild();
}

void ShaperLevels::rebuild() {
    std::uint32_t levelBits[kTableSize];
    for (int i = 0; i < kTableSize; ++i) {
        levelBits[i] = floatBits(shaper::level(entries[static_cast<std::size_t>(i)]));
    }
    for (std::uint32_t b = 0; b < kShaperStepBucketCount; ++b) {
        const std::uint32_t e = kShaperStepBuckets[b];
        const int step = static_cast<int>(e >> 24);
        // Step 127 is paired with itself: the XOR is 0 and both choices give its level.
        const int next = step + 1 < kTableSize ? step + 1 : step;
        bucket[b] = ShaperBucket{e & 0xFFFFFFu, floatOf(levelBits[next]), levelBits[step] ^ levelBits[next], step};
    }
    built = true;
}

}  // namespace grizzlewick
