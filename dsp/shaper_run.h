// The table shaper over a run of stereo frames: each sample's magnitude picks a step, the
// step's table entry e gives the level (128 - e) / 128, signed like the input. Both outputs of
// a frame stay 0 when both magnitudes are at or below 1e-18.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/shaper_levels.h"
#include "dsp/sse_lanes.h"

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

namespace shaper {

// For a float x, x > 1e-18 (as doubles) holds exactly when x > kSilenceFloat: the largest float
// not above 1e-18 (no float lies between it and 1e-18; float(1e-18) is 0x1.2725dep-60, above).
inline constexpr float kSilenceFloat = 0x1.2725dcp-60f;
// The largest float below 2. Every u = a + 1 from 2 on (infinity included) lies past the last
// step boundary, as this one does; _mm_min_ps also turns NaN into it (it returns its second
// operand when either is NaN), so NaN sounds on step 127 as in the frame-by-frame form.
inline constexpr float kBelowTwo = 0x1.fffffep0f;
static_assert(kSilenceFloat <= kSilence && static_cast<double>(kBelowTwo) < 2.0, "the thresholds' floats");

inline constexpr Lanes kOneLanes = lanesOf(1.0f);
inline constexpr Lanes kBelowTwoLanes = lanesOf(kBelowTwo);
inline constexpr Lanes kSilenceLanes = lanesOf(kSilenceFloat);

inline __m128 bucketRow(const ShaperBucket* buckets, std::uint32_t index) {
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buckets + index)));
}

// Levels (unsigned) of four magnitudes, each >= 0 or NaN.
[[gnu::always_inline]] inline __m128 levels4(const ShaperBucket* buckets, __m128 a) {
    const __m128 u = _mm_min_ps(_mm_add_ps(a, kOneLanes.load()), kBelowTwoLanes.load());
    const __m128i sig = _mm_sub_epi32(_mm_castps_si128(u), _mm_castps_si128(kOneLanes.load()));
    alignas(16) std::uint32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_srli_epi32(sig, 14));
    // One row per sample; three of the four columns are wanted.
    const __m128 r0 = bucketRow(buckets, index[0]);
    const __m128 r1 = bucketRow(buckets, index[1]);
    const __m128 r2 = bucketRow(buckets, index[2]);
    const __m128 r3 = bucketRow(buckets, index[3]);
    const __m128 lo01 = _mm_unpacklo_ps(r0, r1);  // threshold 0 1, above 0 1
    const __m128 lo23 = _mm_unpacklo_ps(r2, r3);
    const __m128 hi01 = _mm_unpackhi_ps(r0, r1);  // belowXorAbove 0 1, step 0 1
    const __m128 hi23 = _mm_unpackhi_ps(r2, r3);
    const __m128i threshold = _mm_castps_si128(_mm_movelh_ps(lo01, lo23));
    const __m128 above = _mm_movehl_ps(lo23, lo01);
    const __m128 belowXorAbove = _mm_movelh_ps(hi01, hi23);
    const __m128 isBelow = _mm_castsi128_ps(_mm_cmplt_epi32(sig, threshold));
    return _mm_xor_ps(above, _mm_and_ps(isBelow, belowXorAbove));
}

}  // namespace shaper

// The steps of the latest group of four frames that held a loud one: worked out once, when a
// run of groups is done, instead of for every frame.
class ShaperStepTracker {
public:
    void note(__m128 al, __m128 ar, int loudBits) {
        lastAl = al;
        lastAr = ar;
        lastLoudBits = loudBits;
    }
    // Writes the steps of the latest loud frame noted, if any, and forgets it.
    void finish(ShaperSteps& steps) {
        if (lastLoudBits != 0) finishLoud(steps);
    }

private:
    void finishLoud(ShaperSteps& steps);

    __m128 lastAl = _mm_setzero_ps(), lastAr = _mm_setzero_ps();
    int lastLoudBits = 0;
};

// Four frames in place from the buckets of one block, in SSE2 (every target has it);
// bit-identical to shapeRunWith<shaperStep> on the table the buckets were taken from.
// Audio thread; never allocates or locks.
[[gnu::always_inline]] inline void shapeGroup(const ShaperBucket* buckets, float* l, float* r, ShaperStepTracker& tracker) {
    const __m128 absMask = kMagnitudeLanes.load();
    const __m128 signBit = kSignLanes.load();
    const __m128 silence = shaper::kSilenceLanes.load();
    const __m128 zero = _mm_setzero_ps();
    const __m128 xl = _mm_loadu_ps(l);
    const __m128 xr = _mm_loadu_ps(r);
    const __m128 al = _mm_and_ps(xl, absMask);
    const __m128 ar = _mm_and_ps(xr, absMask);
    const __m128 loud = _mm_or_ps(_mm_cmpgt_ps(al, silence), _mm_cmpgt_ps(ar, silence));
    const int loudBits = _mm_movemask_ps(loud);
    if (loudBits == 0) {
        _mm_storeu_ps(l, zero);
        _mm_storeu_ps(r, zero);
        return;
    }
    // Negative inputs (not -0: a compare with zero) flip the level's sign.
    const __m128 yl = _mm_xor_ps(shaper::levels4(buckets, al), _mm_and_ps(_mm_cmplt_ps(xl, zero), signBit));
    const __m128 yr = _mm_xor_ps(shaper::levels4(buckets, ar), _mm_and_ps(_mm_cmplt_ps(xr, zero), signBit));
    _mm_storeu_ps(l, _mm_and_ps(yl, loud));
    _mm_storeu_ps(r, _mm_and_ps(yr, loud));
    tracker.note(al, ar, loudBits);
}

// A run of any length, four frames at a time (the last one to three through a padded copy).
// Audio thread; never allocates or locks.
void shapeRun(const ShaperLevels& levels, float* l, float* r, int n, ShaperSteps& steps);

}  // namespace grizzlewick
