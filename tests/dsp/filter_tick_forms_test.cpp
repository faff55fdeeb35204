// The filter's fast tick forms against the tick as defined (StraightforwardFilter): the scalar
// CStateVariableFilter::tick and the two-lane StereoFilter's two ticks (the ordinary one and
// guardedTick) give the same bits for random states and inputs, tiny and quiet states around
// the band guard, NaN, infinities and every cutoff, and the stereo forms' rare paths (the
// guard, and an early band sum that rounds differently) take the defined value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "dsp/stereo_filter.h"
#include "dsp/straightforward_chain.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A state of the kind the tests need: mostly ordinary, often tiny (around the guard's 2^-56 and
// far below), sometimes at the input limit's reach.
float stateValue(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-90, -40);
    switch (kind(rng)) {
        case 0: return std::ldexp(unit(rng), exponent(rng));  // tiny, both sides of 2^-56
        case 1: return 0.0f;
        case 2: return 4.0f * unit(rng);
        default: return unit(rng);
    }
}

float inputValue(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    switch (kind(rng)) {
        case 0: return kNaN;
        case 1: return kInf;
        case 2: return -kInf;
        case 3: return 1e-20f * unit(rng);
        case 4: return 0.0f;
        case 5: return 3.0f * unit(rng);
        default: return unit(rng);
    }
}

bool sameState(const CStateVariableFilter& a, const StraightforwardFilter& b) {
    return floatBits(a.low) == floatBits(b.low) && floatBits(a.band) == floatBits(b.band) &&
           floatBits(a.high) == floatBits(b.high);
}

// The two filters as a StereoFilter after `ticks` ticks of (l, r), in the guarded form when
// `guarded`, stored back into copies of them.
std::pair<CStateVariableFilter, CStateVariableFilter> ticked(const CStateVariableFilter& l, const CStateVariableFilter& r,
                                                             float xl, float xr, int ticks, bool guarded) {
    StereoFilter s = StereoFilter::of(l, r);
    if (guarded) s.prepareGuarded();
    const lanes::F64x2 in = StereoFilter::limitInputs(lanes::pair(xl, xr));
    const StereoFilter::Notches notches = s.notchesOf(in);
    for (int i = 0; i < ticks; ++i) {
        if (guarded)
            s.guardedTick(in, notches);
        else
            s.tick(in);
    }
    std::pair<CStateVariableFilter, CStateVariableFilter> out{l, r};
    s.store(out.first, out.second);
    return out;
}

const float kCutoffs[] = {31.0f, 100.0f, 562.617f, 1000.0f, 5550.0f, 14700.0f, 22050.0f};
const float kResonances[] = {0.0f, 0.15f, 1.0f};

TEST(FilterTickForms, ScalarAndStereoTicksEqualTheDefinedTick) {
    std::mt19937 rng(29);
    for (float cutoff : kCutoffs) {
        for (float resonance : kResonances) {
            CStateVariableFilter l, r;
            l.setup(cutoff, resonance, 44100.0f);
            r.setup(cutoff, resonance, 44100.0f);
            for (int trial = 0; trial < 4000; ++trial) {
                // Fresh states now and then, otherwise the states the ticks themselves reach.
                if (trial % 50 == 0) {
                    for (CStateVariableFilter* f : {&l, &r}) {
                        f->low = stateValue(rng);
                        f->band = stateValue(rng);
                        f->high = stateValue(rng);
                    }
                }
                StraightforwardFilter wantL = StraightforwardFilter::of(l), wantR = StraightforwardFilter::of(r);
                CStateVariableFilter scalarL = l, scalarR = r;
                const float xl = inputValue(rng);
                const float xr = trial % 3 == 0 ? xl : inputValue(rng);
                for (int tick = 0; tick < 2; ++tick) {  // a frame: two ticks with one value
                    wantL.tick(xl);
                    wantR.tick(xr);
                    scalarL.tick(xl);
                    scalarR.tick(xr);
                }
                ASSERT_TRUE(sameState(scalarL, wantL)) << cutoff << " Hz, trial " << trial;
                ASSERT_TRUE(sameState(scalarR, wantR)) << cutoff << " Hz, trial " << trial;
                for (bool guarded : {false, true}) {
                    const auto [stereoL, stereoR] = ticked(l, r, xl, xr, 2, guarded);
                    ASSERT_TRUE(sameState(stereoL, wantL)) << cutoff << " Hz, trial " << trial << ", stereo left, guarded " << guarded;
                    ASSERT_TRUE(sameState(stereoR, wantR)) << cutoff << " Hz, trial " << trial << ", stereo right, guarded " << guarded;
                }
                l = scalarL;
                r = scalarR;
            }
        }
    }
}

// The band guard sits at |band| < 2^-56: states right at its edge, on both sides, far below,
// and at the two quiet values (with inputs that keep them quiet and ones that do not).
TEST(FilterTickForms, BandsAroundTheGuardEdge) {
    CStateVariableFilter f;
    f.setup(562.617f, 0.15f, 44100.0f);
    const float edge = svf::kGuardedBelow;
    const float bands[] = {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 1.0f), -edge,
                           -std::nextafter(edge, 0.0f), 1e-30f, -1e-40f, 1e-45f, 0.0f, -0.0f,
                           svf::kQuietAbove, svf::kQuietBelow};
    for (float band : bands) {
        for (float input : {0.0f, 1e-30f, -1e-18f, 1e-40f, 0.5f}) {
            for (float low : {0.0f, 1e-20f, -0.25f, 3e-33f}) {
                CStateVariableFilter a = f;
                a.band = band;
                a.low = low;
                StraightforwardFilter want = StraightforwardFilter::of(a);
                want.tick(input);
                const CStateVariableFilter before = a;
                a.tick(input);
                EXPECT_TRUE(sameState(a, want)) << "band " << band << ", input " << input;
                for (bool guarded : {false, true}) {
                    const auto [stereoL, stereoR] = ticked(before, before, input, input, 1, guarded);
                    EXPECT_TRUE(sameState(stereoL, want)) << "band " << band << ", input " << input << ", guarded " << guarded;
                    EXPECT_TRUE(sameState(stereoR, want)) << "band " << band << ", input " << input << ", guarded " << guarded;
                }
            }
        }
    }
}

// (freq*high + band) - drive*band^3 and freq*high + (band - drive*band^3) round differently
// where the sum nearly cancels: states found so, through the stereo tick, still give the
// defined value.
TEST(FilterTickForms, AnEarlySumThatRoundsDifferentlyGivesWayToTheDefinedOne) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    CStateVariableFilter f;
    f.setup(14700.0f, 0.15f, 44100.0f);
    int found = 0;
    for (int trial = 0; trial < 2000000 && found < 20; ++trial) {
        CStateVariableFilter a = f;
        a.band = 3.0f * unit(rng);
        a.low = unit(rng);
        // An input that makes high nearly cancel band - drive*band^3 after the scaling by freq.
        const double b = a.band, d = a.damp, fr = a.freq, g = a.drive;
        const float low1 = static_cast<float>(a.low + fr * b);
        const double wantedHigh = -(b - g * b * b * b) / fr;
        const float input = static_cast<float>(wantedHigh + low1 + d * b) * (1.0f + 1e-3f * unit(rng));
        if (!(std::fabs(input) < 0.9999f)) continue;
        const float notch = static_cast<float>(input - d * b);
        const float high = notch - low1;
        const double product = fr * static_cast<double>(high);
        const float defined = static_cast<float>((product + b) - g * b * b * b);
        const float early = static_cast<float>(product + (b - g * b * b * b));
        if (floatBits(defined) == floatBits(early)) continue;
        ++found;
        StraightforwardFilter want = StraightforwardFilter::of(a);
        want.tick(input);
        for (bool guarded : {false, true}) {
            const auto [stereoL, stereoR] = ticked(a, a, input, input, 1, guarded);
            ASSERT_TRUE(sameState(stereoL, want)) << "trial " << trial << ", guarded " << guarded;
            ASSERT_TRUE(sameState(stereoR, want)) << "trial " << trial << ", guarded " << guarded;
        }
        if (std::fabs(defined) >= svf::kGuardedBelow) {
            ASSERT_EQ(floatBits(want.band), floatBits(defined));
        }
    }
    EXPECT_EQ(found, 20) << "too few states where the two sums round apart";
}

}  // namespace
}  // namespace grizzlewick::testing
