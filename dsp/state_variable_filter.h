// Two-pole state-variable filter (low, band and high outputs) with a mild cubic saturation of
// the band state, designed to be ticked twice per sample. No virtual operations, owns nothing.
#pragma once

#include <cmath>

namespace grizzlewick {

class CStateVariableFilter {
public:
    // One coefficient set; the effect hands these between threads as a unit.
    struct Coefficients {
        float cutoff;  // Hz, after the clamps
        float freq;    // 2 sin w
        float damp;
    };

    CStateVariableFilter() = default;

    // Computes the coefficient set for a cutoff in Hz, resonance 0 … 1 and rate in Hz, with the
    // clamps of setup. Pure: touches no state.
    Coefficients compute(float cutoffHz, float resonance, float sampleRate) const;
    // Takes a coefficient set (no guard).
    void apply(const Coefficients& c);
    // The small-value guard on the band state that every setup applies.
    void guardBand();
    // compute + apply + guardBand: the single-threaded form.
    void setup(float cutoffHz, float resonance, float sampleRate);

    // One internal step (the caller reads low, band or high afterwards).
    // Audio thread; never allocates or locks.
    void tick(float input);

    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float freq = 4422.0f;
    float cutoff = 4422.0f;
    float drive = 0.15f;
    float damp = 0.01f;
    float oversampling = 2.0f;
};

}  // namespace grizzlewick

namespace grizzlewick::svf {

// The input limit of a tick, +-0.9999; a NaN input counts as silence, since the state never
// resets and one NaN would silence the filter for good. Exactly the selects of lanes::min and
// lanes::max after NaN is replaced, so a run can limit four inputs at once with the same bits.
inline float limitInput(float input) {
    float in = input == input ? input : 0.0f;
    in = in < 0.9999f ? in : 0.9999f;
    return in > -0.9999f ? in : -0.9999f;
}

// The band guard (band + 1e-25) - 1e-25, the sum rounded to float: it lifts a tiny band state
// to a small residue so that a decay never enters the slow denormal range. For |band| >= 2^-56
// it returns band unchanged (1e-25 is below half a float step there), so the tick runs it only
// below that; the test is off the state's dependency chain and practically always predicted.
constexpr float kGuardedBelow = 0x1p-56f;

constexpr double kBandGuard = 1e-25;

inline float guardTinyBand(float band) {
    const float lifted = static_cast<float>(static_cast<double>(band) + kBandGuard);
    return static_cast<float>(static_cast<double>(lifted) - kBandGuard);
}

// Near zero the guard leaves few values. A band state that decays without input settles on two
// of them, kQuietAbove (the guard of 0) and kQuietBelow: for every float v between kQuietLow and
// kQuietHigh (both excluded), guardTinyBand(v) is kQuietBelow if v < kQuietSplit and kQuietAbove
// otherwise (tests/dsp/filter_tick_exhaustive_test.cpp tries every such float). From either
// value, a tick can take the guard as a compare.
constexpr float kQuietAbove = 0x1.44b044p-109f;
constexpr float kQuietBelow = -0x1.5da7dep-108f;
constexpr float kQuietSplit = -0x1.769f76p-110f;
constexpr float kQuietLow = -0x1.2ed3f0p-107f;
constexpr float kQuietHigh = 0x1.a25824p-108f;

// The guard every setup applies to the band state, (band + 1e-18) - 1e-18 with the sum rounded
// to float: a tiny state becomes a small residue instead of decaying on into denormals.
inline float setupGuard(float band) {
    const float lifted = static_cast<float>(static_cast<double>(band) + 1e-18);
    return static_cast<float>(static_cast<double>(lifted) - 1e-18);
}

// One tick on an already limited input, with each assignment rounded to float as defined:
//   notch = in - damp*band, low += freq*band, high = notch - low,
//   band = (freq*high + band) - drive*band^3, then the guard.
// Two rewrites keep every bit and shorten the state's dependency chain: high is the float
// subtraction notch - low (for one operation on two floats, rounding to double and then to
// float gives the correctly rounded float result), and the guard runs only where it can change
// the value. Audio thread; never allocates or locks.
inline void tickLimited(float& low, float& band, float& high, double in, double freq, double damp,
                        double drive) {
    const double b = band;
    const float notch = static_cast<float>(in - damp * b);
    low = static_cast<float>(static_cast<double>(low) + freq * b);
    high = notch - low;
    const float next = static_cast<float>((freq * static_cast<double>(high) + b) - drive * b * b * b);
    band = __builtin_expect(std::fabs(next) < kGuardedBelow, 0) ? guardTinyBand(next) : next;
}

}  // namespace grizzlewick::svf

namespace grizzlewick {

// Inline: the audio path runs it up to eight times per frame.
inline void CStateVariableFilter::tick(float input) {
    svf::tickLimited(low, band, high, svf::limitInput(input), freq, damp, drive);
}

}  // namespace grizzlewick
