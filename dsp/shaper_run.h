// The table shaper over a run of stereo frames: each sample's magnitude picks a step, the
// step's table entry e gives the level (128 - e) / 128, signed like the input. Both outputs of
// a frame stay 0 when both magnitudes are at or below 1e-18.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/shaper_levels.h"

namespace grizzlewick {

// Steps of the latest frame that was shaped (not silent).
struct ShaperSteps {
    std::int32_t left, right;
};

namespace shaper {

constexpr double kSilence = 1e-18;

// The sign of the input; zero (also -0) counts as positive. Branch-free: audio signs are
// unpredictable.
inline float signLike(float value, float input) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    bits ^= static_cast<std::uint32_t>(input < 0.0f) << 31;
    std::memcpy(&value, &bits, 4);
    return value;
}

}  // namespace shaper

// Frame by frame, with any step function. Audio thread; never allocates or locks.
template <int (*Step)(float)>
void shapeRunWith(const ShaperTableEntries* table, float* l, float* r, int n, ShaperSteps& steps) {
    for (int i = 0; i < n; ++i) {
        const float aL = std::fabs(l[i]);
        const float aR = std::fabs(r[i]);
        float outL = 0.0f;
        float outR = 0.0f;
        if (aL > shaper::kSilence || aR > shaper::kSilence) {
            const int sL = Step(aL);
            const int sR = Step(aR);
            steps.left = sL;
            steps.right = sR;
            outL = shaper::signLike(shaper::level(table[sL].load()), l[i]);
            outR = shaper::signLike(shaper::level(table[sR].load()), r[i]);
        }
        l[i] = outL;
        r[i] = outR;
    }
}

// The same from the buckets of one block, four frames at a time in SSE2 (every target has
// it); bit-identical to shapeRunWith<shaperStep> on the table the buckets were taken from.
// Audio thread; never allocates or locks.
void shapeRun(const ShaperLevels& levels, float* l, float* r, int n, ShaperSteps& steps);

}  // namespace grizzlewick
