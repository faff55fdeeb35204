/*
 * Runs the filter through direct calls and compares its coefficients and state with worked
 * numbers, hand calculations or a second filter. Coefficients come from compute, which leaves the
 * filter as it was; setup does the same work as compute, apply and guardBand in that order, and
 * tick then advances low, band and high by one step. The signal tests feed each sample twice,
 * because the coefficients are meant for twice the sample rate. The later tests look at long runs:
 * settling, frequency response and a bound on full-scale noise.
 */
#include "dsp/state_variable_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace grizzlewick::testing {
namespace {

constexpr float kRate = 44100.0f;
constexpr float kResonance = 0.15f;

// Two filters are the same when every field has the same bits.
bool sameBits(const CStateVariableFilter& a, const CStateVariableFilter& b) {
    // Comparing bytes is stricter than comparing floats: +0 and -0 differ, and a NaN equals itself
    // when its bits match. It relies on the struct having no padding, whose bytes would be
    // arbitrary; the size assertion below secures that.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const CStateVariableFilter::Coefficients& a, const CStateVariableFilter::Coefficients& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

CStateVariableFilter filterAt(float cutoff, float resonance = kResonance) {
    // The filter comes back with a tiny nonzero band, because setup ends with the band guard; see
    // SetupOnZeroStateLeavesAGuardResidue.
    CStateVariableFilter f;
    f.setup(cutoff, resonance, kRate);
    return f;
}

// Runs one sample as the effect does: two ticks with the same value.
void runSample(CStateVariableFilter& f, float x) {
    // Both ticks are needed for the cutoff to land where it was set: the coefficients follow the
    // angle pi * cutoff / (2 * rate), so a single tick per sample would halve every frequency.
    f.tick(x);
    f.tick(x);
}

static_assert(sizeof(CStateVariableFilter) == 8 * sizeof(float), "eight float fields, nothing else");

TEST(StateVariableFilter, ConstructionValues) {
    const CStateVariableFilter f;
    EXPECT_EQ(f.low, 0.0f);
    EXPECT_EQ(f.band, 0.0f);
    EXPECT_EQ(f.high, 0.0f);
    // Until setup runs, freq holds 4422 and not a coefficient, which is at most 1.4144512 in the
    // worked values. A filter therefore has to be set up before its first tick.
    EXPECT_EQ(f.freq, 4422.0f);
    EXPECT_EQ(f.cutoff, 4422.0f);
    EXPECT_EQ(f.drive, 0.15f);
    EXPECT_EQ(f.damp, 0.01f);
    EXPECT_EQ(f.oversampling, 2.0f);
}

struct WorkedCoefficients {
    float cutoffHz;
    double freq;  // as printed, to 7 decimals: within 5e-8
    double damp;
    // The cutoff after limiting to 31 Hz and the sample rate. It isn't limited where freq is: at
    // 30000 Hz freq has already stopped at its 22050 Hz value, yet 30000 is stored.
    float storedCutoff;
};

// Resonance 0.15 at 44100 Hz.
const WorkedCoefficients kWorked[] = {
    {31.0f, 0.0022084, 0.7553340, 31.0f},
    {562.617f, 0.0400770, 0.7553340, 562.617f},
    {1000.0f, 0.0712229, 0.7553340, 1000.0f},
    {5550.0f, 0.3928094, 0.7553340, 5550.0f},
    {14700.0f, 1.0001245, 0.7553340, 14700.0f},
    {22050.0f, 1.4144512, 0.7067503, 22050.0f},
    {30000.0f, 1.4144512, 0.7067503, 30000.0f},
    {44100.0f, 1.4144512, 0.7067503, 44100.0f},
};

TEST(StateVariableFilter, WorkedCoefficientValues) {
    // The rows can be checked by hand. freq is close to 2 * sin(pi * cutoff / 88200): 14700 Hz
    // gives 2 * sin(pi / 6) = 1 against 1.0001245. damp is 2 * (1 - 0.15^0.25) = 0.755334 until
    // 2/freq - freq/2 falls below it, as at 22050 Hz: 1.41398 - 0.70723 = 0.70675.
    for (const WorkedCoefficients& w : kWorked) {
        const CStateVariableFilter f = filterAt(w.cutoffHz);
        EXPECT_NEAR(f.freq, w.freq, 5e-8) << w.cutoffHz << " Hz";
        EXPECT_NEAR(f.damp, w.damp, 5e-8) << w.cutoffHz << " Hz";
        EXPECT_EQ(f.cutoff, w.storedCutoff) << w.cutoffHz << " Hz";
    }
}

TEST(StateVariableFilter, CutoffBelowFloorBehavesLikeTheFloor) {
    const CStateVariableFilter reference;
    // 30.999998f is the float just below 31, so the floor is tested right at its edge. The
    // comparison covers the stored cutoff too, which must read 31 even for -500.
    for (float low : {10.0f, 30.999998f, 0.0f, -500.0f}) {
        EXPECT_TRUE(sameBits(reference.compute(low, kResonance, kRate), reference.compute(31.0f, kResonance, kRate)))
            << low << " Hz";
    }
}

TEST(StateVariableFilter, CutoffAboveTheRateBehavesLikeTheRate) {
    const CStateVariableFilter reference;
    const auto atRate = reference.compute(kRate, kResonance, kRate);
    EXPECT_EQ(atRate.cutoff, kRate);
    for (float high : {44100.004f, 50000.0f, 88200.0f, 1e6f}) {
        EXPECT_TRUE(sameBits(reference.compute(high, kResonance, kRate), atRate)) << high << " Hz";
    }
    // Far above, the single-precision min form loses the rate's last digits, but the ratio
    // cap still gives the same coefficients.
    const auto far = reference.compute(1e9f, kResonance, kRate);
    // Between 2^29 and 2^30 neighbouring floats lie 64 apart, so 64 is the rounding step at 1e9
    // and the error to allow here.
    EXPECT_NEAR(far.cutoff, kRate, 64.0f);
    EXPECT_EQ(far.freq, atRate.freq);
    EXPECT_EQ(far.damp, atRate.damp);
}

TEST(StateVariableFilter, NaNCutoffLandsOnTheFloor) {
    const CStateVariableFilter reference;
    // NaN fails every ordered comparison, so the way the limit is written decides where it ends
    // up. This pins it to 31 Hz instead of letting NaN reach the coefficients.
    const auto nan = reference.compute(std::numeric_limits<float>::quiet_NaN(), kResonance, kRate);
    EXPECT_TRUE(sameBits(nan, reference.compute(31.0f, kResonance, kRate)));
}

// Resonance 0: damp is d1 = 2/freq - freq/2, capped at 2. Resonance 1: damp 0.
TEST(StateVariableFilter, ResonanceEnds) {
    for (float cutoff : {31.0f, 1000.0f, 5550.0f, 10000.0f, 14700.0f, 22050.0f}) {
        const CStateVariableFilter none = filterAt(cutoff, 0.0f);
        const float d1 = 2.0f / none.freq - none.freq * 0.5f;
        // The cap decides up to 10000 Hz, where d1 is still about 2.5; at 14700 Hz d1 is about 1.5
        // and at 22050 Hz about 0.707, so there d1 itself is expected.
        const float expected = d1 < 2.0f ? d1 : 2.0f;
        EXPECT_NEAR(none.damp, expected, 2e-7f * expected) << cutoff << " Hz";
        EXPECT_LE(none.damp, 2.0f);
        EXPECT_EQ(filterAt(cutoff, 1.0f).damp, 0.0f) << cutoff << " Hz";
    }
    EXPECT_EQ(filterAt(31.0f, 0.0f).damp, 2.0f);  // d1 is about 905 there
}

TEST(StateVariableFilter, ComputeApplyGuardEqualsSetup) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> state(-0.5f, 0.5f), tiny(-1e-20f, 1e-20f);
    for (float cutoff : {5.0f, 31.0f, 100.5f, 562.617f, 1000.0f, 5550.0f, 14700.0f, 22050.0f, 60000.0f}) {
        for (float resonance : {0.0f, 0.15f, 0.5f, 1.0f}) {
            for (int trial = 0; trial < 4; ++trial) {
                CStateVariableFilter a;
                a.low = state(rng);
                // The fourth trial uses a band near 1e-20, where the guard's 1e-18 changes the
                // bits. At ordinary sizes the guard changes nothing, and a missing guardBand would
                // go unnoticed.
                a.band = trial == 3 ? tiny(rng) : state(rng);
                a.high = state(rng);
                // The copy has to be taken before setup, which already alters a's band.
                CStateVariableFilter b = a;
                a.setup(cutoff, resonance, kRate);
                const CStateVariableFilter before = b;
                const auto c = b.compute(cutoff, resonance, kRate);
                EXPECT_TRUE(sameBits(b, before)) << "compute changed the filter";
                b.apply(c);
                b.guardBand();
                EXPECT_TRUE(sameBits(a, b)) << cutoff << " Hz, resonance " << resonance;
            }
        }
    }
}

TEST(StateVariableFilter, InputIsLimited) {
    // Each pair is an input and the value it must act like. Infinities go to the limit of their
    // sign, but NaN counts as silence.
    const float limits[][2] = {{1.5f, 0.9999f}, {-1.5f, -0.9999f}, {1e30f, 0.9999f},
                               {std::numeric_limits<float>::infinity(), 0.9999f},
                               {-std::numeric_limits<float>::infinity(), -0.9999f},
                               {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& l : limits) {
        CStateVariableFilter a = filterAt(1000.0f);
        for (int i = 0; i < 50; ++i) runSample(a, 0.3f);  // some state to carry
        CStateVariableFilter b = a;
        for (int i = 0; i < 3; ++i) {
            a.tick(l[0]);
            b.tick(l[1]);
        }
        EXPECT_TRUE(sameBits(a, b)) << "input " << l[0];
    }
    // Up to the limit the input passes unchanged.
    CStateVariableFilter a = filterAt(1000.0f), b = filterAt(1000.0f);
    // A limit of 0.9998 or lower would turn both inputs into the same value and make the two high
    // outputs equal.
    a.tick(0.9999f);
    b.tick(0.9998f);
    EXPECT_NE(a.high, b.high);
}

// One tick by hand, each assignment in double rounded to float: pins the order of the terms.
TEST(StateVariableFilter, TickArithmetic) {
    CStateVariableFilter f = filterAt(5550.0f);
    f.low = 0.25f;
    f.band = -0.375f;
    f.high = 0.125f;
    // Widening first keeps every product and sum below in double, with one rounding to float per
    // assignment. b keeps the band from before the tick.
    const double d = f.damp, g = f.drive, fr = f.freq, b = f.band;
    const float notch = static_cast<float>(static_cast<double>(0.7f) - d * b);
    const float low = static_cast<float>(0.25 + fr * b);
    // Each line feeds the next: high uses the new low, and band uses the new high. Taking the old
    // low here would give a different filter.
    const float high = static_cast<float>(static_cast<double>(notch) - low);
    const float band = static_cast<float>((fr * high + b) - g * b * b * b);
    f.tick(0.7f);
    EXPECT_EQ(f.low, low);
    EXPECT_EQ(f.high, high);
    EXPECT_EQ(f.band, band);  // the 1e-25 guard is a no-op at this size
}

TEST(StateVariableFilter, SetupOnZeroStateLeavesAGuardResidue) {
    CStateVariableFilter f;
    f.setup(5550.0f, kResonance, kRate);
    // float(1e-18) lies 4.58e-26 above 1e-18, and that difference is what remains.
    const float lifted = static_cast<float>(1e-18);
    // The residue exists because the lift is rounded to float and the subtraction is done in
    // double; with both in one precision zero would remain.
    EXPECT_EQ(f.band, static_cast<float>(static_cast<double>(lifted) - 1e-18));
    EXPECT_GT(f.band, 1e-26f);
    EXPECT_LT(f.band, 1e-25f);
    EXPECT_EQ(f.low, 0.0f);
    EXPECT_EQ(f.high, 0.0f);
}

TEST(StateVariableFilter, WarmUpSequenceDecaysBelowDenormalRange) {
    CStateVariableFilter f;
    f.setup(5550.0f, kResonance, kRate);
    for (int i = 0; i < 32; ++i) f.tick(0.0f);
    EXPECT_LT(std::fabs(f.low), 1e-24f);
    EXPECT_LT(std::fabs(f.band), 1e-24f);
    EXPECT_LT(std::fabs(f.high), 1e-24f);
    // Zero would pass as well. Subnormal floats begin below about 1.18e-38, far under the guard's
    // residue of about 4.6e-26.
    for (float v : {f.low, f.band, f.high}) EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL);
}

TEST(StateVariableFilter, ConstantInputSettles) {
    CStateVariableFilter f = filterAt(1000.0f);
    for (int i = 0; i < 20000; ++i) runSample(f, 0.5f);
    // At rest low can only stay put if band is 0, and band only if high is 0; high is then input
    // minus low, so low must equal the input.
    EXPECT_NEAR(f.low, 0.5f, 1e-7f);
    EXPECT_NEAR(f.band, 0.0f, 1e-7f);
    EXPECT_NEAR(f.high, 0.0f, 1e-7f);
}

// Level (RMS) of each output for a sine of the given frequency, after the filter has settled.
struct Levels {
    double low, band, high;
};

Levels levelsFor(float cutoff, double hz, double amplitude = 0.25) {
    CStateVariableFilter f = filterAt(cutoff);
    // 16384 samples last 0.37 s, about 4.6 cycles of the lowest sine used, 12.5 Hz. The sum thus
    // ends within a cycle, which the 5 % tolerances below have to absorb.
    const int settle = 8192, measure = 16384;
    double sl = 0, sb = 0, sh = 0;
    const double step = 2.0 * 3.14159265358979323846 * hz / kRate;
    for (int n = 0; n < settle + measure; ++n) {
        runSample(f, static_cast<float>(amplitude * std::sin(step * n)));
        if (n >= settle) {
            sl += double(f.low) * f.low;
            sb += double(f.band) * f.band;
            sh += double(f.high) * f.high;
        }
    }
    return {std::sqrt(sl / measure), std::sqrt(sb / measure), std::sqrt(sh / measure)};
}

TEST(StateVariableFilter, LowPassFallsAndHighPassRisesAcrossTheCutoff) {
    const double input = 0.25 / std::sqrt(2.0);
    // The highest cutoff times the largest ratio is 2500 * 8 = 20000 Hz, still under half the
    // sample rate.
    for (float cutoff : {100.0f, 562.617f, 1000.0f, 2500.0f}) {
        const double ratios[] = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
        const int atCutoff = 3;
        std::vector<Levels> l;
        for (double r : ratios) l.push_back(levelsFor(cutoff, cutoff * r));
        // Low is only compared from the cutoff upwards and high only up to it: with damp 0.755 the
        // gain at the cutoff is about 1 / 0.755 = 1.32, so neither is monotonic over the whole
        // range.
        for (int i = atCutoff + 1; i < 7; ++i)
            EXPECT_LT(l[i].low, l[i - 1].low) << cutoff << " Hz, ratio " << ratios[i];
        for (int i = 1; i <= atCutoff; ++i)
            EXPECT_GT(l[i].high, l[i - 1].high) << cutoff << " Hz, ratio " << ratios[i];
        // Two poles: flat in the pass band (a mild resonance peak near the cutoff), about
        // 12 dB per octave beyond.
        EXPECT_NEAR(l.front().low / input, 1.0, 0.05) << cutoff << " Hz";
        // Three octaves at 12 dB make 36 dB, a factor of about 0.016, which leaves a margin below
        // 0.03.
        EXPECT_LT(l.back().low / input, 0.03) << cutoff << " Hz";
        EXPECT_NEAR(l.back().high / input, 1.0, 0.05) << cutoff << " Hz";
        EXPECT_LT(l.front().high / input, 0.03) << cutoff << " Hz";
        // The band output peaks at the cutoff.
        EXPECT_GT(l[atCutoff].band, l[atCutoff - 1].band);
        EXPECT_GT(l[atCutoff].band, l[atCutoff + 1].band);
    }
}

TEST(StateVariableFilter, RandomFullScaleInputStaysBounded) {
    for (float cutoff : {31.0f, 100.0f, 562.617f, 1000.0f, 3000.0f, 5550.0f, 10000.0f, 14700.0f}) {
        CStateVariableFilter f = filterAt(cutoff);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        float peak = 0.0f;
        for (int n = 0; n < 44100; ++n) {
            runSample(f, noise(rng));
            for (float v : {f.low, f.band, f.high}) {
                // This check must come before the peak: std::max(peak, NaN) returns peak, so a NaN
                // would otherwise vanish from the result.
                ASSERT_TRUE(std::isfinite(v)) << cutoff << " Hz";
                peak = std::max(peak, std::fabs(v));
            }
        }
        EXPECT_LT(peak, 8.0f) << cutoff << " Hz";
    }
}

}  // namespace
}  // namespace grizzlewick::testing
