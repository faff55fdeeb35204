#include "dsp/shaper_levels.h"

#include <cstring>

namespace grizzlewick {

void ShaperLevels::refresh(const ShaperTableEntries* table) {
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
        const float level = shaper::level(entries[static_cast<std::size_t>(i)]);
        std::memcpy(&levelBits[i], &level, sizeof level);
    }
    for (std::uint32_t b = 0; b < kShaperStepBucketCount; ++b) {
        const std::uint32_t e = kShaperStepBuckets[b];
        const int step = static_cast<int>(e >> 24);
        const int next = step + 1 < kTableSize ? step + 1 : step;
        float above;
        std::memcpy(&above, &levelBits[next], sizeof above);
        bucket[b] = ShaperBucket{e & 0xFFFFFFu, above, levelBits[step] ^ levelBits[next], step};
    }
    built = true;
}

}  // namespace grizzlewick
