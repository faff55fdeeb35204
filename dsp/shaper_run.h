// The table shaper over a run of stereo frames: each sample's magnitude picks a step, the
// step's table entry e gives the level (128 - e) / 128, signed like the input. Both outputs of
// a frame stay 0 when both magnitudes are at or below 1e-18.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/bits.h"
#include "dsp/lanes.h"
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
    return floatOf(floatBits(value) ^ (static_cast<std::uint32_t>(input < 0.0f) << 31));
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
// step boundary, as this one does; lanes::min also turns NaN into it (it returns its second
// operand when either is NaN), so NaN sounds on step 127 as in the frame-by-frame form.
inline constexpr float kBelowTwo = 0x1.fffffep0f;
static_assert(kSilenceFloat <= kSilence && static_cast<double>(kBelowTwo) < 2.0, "the thresholds' floats");

inline constexpr Lanes kOneLanes = lanesOf(1.0f);
inline constexpr Lanes kBelowTwoLanes = lanesOf(kBelowTwo);
inline constexpr Lanes kSilenceLanes = lanesOf(kSilenceFloat);

// Levels (unsigned) of four magnitudes, each >= 0 or NaN.
[[gnu::always_inline]] inline lanes::F32x4 levels4(const ShaperBucket* buckets, lanes::F32x4 a) {
    using namespace lanes;
    const F32x4 u = min(add(a, kOneLanes.load()), kBelowTwoLanes.load());
    const I32x4 sig = sub(asInts(u), asInts(kOneLanes.load()));
    alignas(16) std::uint32_t index[4];
    storeAligned(index, shiftRight<14>(sig));
    // One row per sample; three of the four columns are wanted.
    const F32x4 r0 = loadRow(buckets + index[0]);
    const F32x4 r1 = loadRow(buckets + index[1]);
    const F32x4 r2 = loadRow(buckets + index[2]);
    const F32x4 r3 = loadRow(buckets + index[3]);
    const F32x4 lo01 = interleaveLow(r0, r1);  // threshold 0 1, above 0 1
    const F32x4 lo23 = interleaveLow(r2, r3);
    const F32x4 hi01 = interleaveHigh(r0, r1);  // belowXorAbove 0 1, step 0 1
    const F32x4 hi23 = interleaveHigh(r2, r3);
    const I32x4 threshold = asInts(lowHalves(lo01, lo23));
    const F32x4 above = highHalves(lo01, lo23);
    const F32x4 belowXorAbove = lowHalves(hi01, hi23);
    const F32x4 isBelow = asFloats(less(sig, threshold));
    return bitXor(above, bitAnd(isBelow, belowXorAbove));
}

}  // namespace shaper

// The steps of the latest group of four frames that held a loud one: worked out once, when a
// run of groups is done, instead of for every frame.
class ShaperStepTracker {
public:
    void note(lanes::F32x4 al, lanes::F32x4 ar, int loudBits) {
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

    lanes::F32x4 lastAl = lanes::zero4(), lastAr = lanes::zero4();
    int lastLoudBits = 0;
};

// Four frames in place from the buckets of one block; bit-identical to
// shapeRunWith<shaperStep> on the table the buckets were taken from. Audio thread; never
// allocates or locks.
[[gnu::always_inline]] inline void shapeGroup(const ShaperBucket* buckets, float* l, float* r, ShaperStepTracker& tracker) {
    using namespace lanes;
    const F32x4 absMask = kMagnitudeLanes.load();
    const F32x4 signBit = kSignLanes.load();
    const F32x4 silence = shaper::kSilenceLanes.load();
    const F32x4 zero = zero4();
    const F32x4 xl = load(l);
    const F32x4 xr = load(r);
    const F32x4 al = bitAnd(xl, absMask);
    const F32x4 ar = bitAnd(xr, absMask);
    const F32x4 loud = bitOr(greater(al, silence), greater(ar, silence));
    const int loudBits = signBits(loud);
    if (loudBits == 0) {
        store(l, zero);
        store(r, zero);
        return;
    }
    // Negative inputs (not -0: a compare with zero) flip the level's sign.
    const F32x4 yl = bitXor(shaper::levels4(buckets, al), bitAnd(less(xl, zero), signBit));
    const F32x4 yr = bitXor(shaper::levels4(buckets, ar), bitAnd(less(xr, zero), signBit));
    store(l, bitAnd(yl, loud));
    store(r, bitAnd(yr, loud));
    tracker.note(al, ar, loudBits);
}

// A run of any length, four frames at a time (the last one to three through a padded copy).
// Audio thread; never allocates or locks.
void shapeRun(const ShaperLevels& levels, float* l, float* r, int n, ShaperSteps& steps);

}  // namespace grizzlewick
