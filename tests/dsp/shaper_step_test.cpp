#include "dsp/shaper_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/portable_math.h"
#include "dsp/shaper_step_table.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

constexpr std::uint32_t kOneBits = 0x3F800000u;

struct StepOf {
    float a;
    int step;
};

const StepOf kWorked[] = {{0.0f, 0},   {0.001f, 0}, {0.01f, 2},  {0.1f, 26},  {0.25f, 61},
                          {0.5f, 111}, {0.585f, 127}, {1.0f, 127}, {3.0f, 127}, {1e30f, 127}};

TEST(ShaperStep, WorkedValues) {
    for (const StepOf& w : kWorked) {
        EXPECT_EQ(shaperStepReference(w.a), w.step) << "a = " << w.a;
        EXPECT_EQ(shaperStep(w.a), w.step) << "a = " << w.a;
    }
}

// Where the first and the last step begin, as magnitudes a = u - 1.
TEST(ShaperStep, FirstAndLastStepBoundaries) {
    const float first = floatOf(kOneBits + kShaperStepThresholds[0]) - 1.0f;
    const float last = floatOf(kOneBits + kShaperStepThresholds[126]) - 1.0f;
    EXPECT_NEAR(first, 0.0036327, 1e-7);  // 10^(1/635) - 1 = 0.00363269...
    EXPECT_NEAR(last, 0.58489, 5e-6);
    for (auto f : {shaperStep, shaperStepReference}) {
        EXPECT_EQ(f(first), 1);
        EXPECT_EQ(f(last), 127);
    }
    // Below each boundary lies the previous step: the largest a whose a + 1 still rounds to
    // the float below the threshold.
    for (auto f : {shaperStep, shaperStepReference}) {
        EXPECT_EQ(f(floatOf(kOneBits + kShaperStepThresholds[0] - 1) - 1.0f), 0);
        EXPECT_EQ(f(floatOf(kOneBits + kShaperStepThresholds[126] - 1) - 1.0f), 126);
    }
}

// Each committed threshold is where the reference steps up by one, and nowhere else: checked
// at both sides of every threshold (the exhaustive test covers every value in between).
TEST(ShaperStep, ThresholdsMatchTheReference) {
    for (int s = 1; s < kTableSize; ++s) {
        const std::uint32_t t = kShaperStepThresholds[s - 1];
        const float at = floatOf(kOneBits + t) - 1.0f;
        const float before = floatOf(kOneBits + t - 1) - 1.0f;
        EXPECT_EQ(shaperStepReference(at), s);
        EXPECT_EQ(shaperStepReference(before), s - 1);
        if (s > 1) {
            EXPECT_GT(t, kShaperStepThresholds[s - 2]);
        }
    }
}

// The bucket table agrees with the thresholds, and no bucket holds two of them.
TEST(ShaperStep, BucketTableIsConsistent) {
    const std::uint32_t span = kShaperStepBucketSpan;
    ASSERT_EQ(span * kShaperStepBucketCount, 1u << 23);
    for (std::uint32_t b = 0; b < kShaperStepBucketCount; ++b) {
        const std::uint32_t start = b * span, end = start + span;
        int base = 0, inside = 0;
        std::uint32_t where = 1u << 23;
        for (std::uint32_t t : kShaperStepThresholds) {
            if (t <= start) ++base;
            else if (t < end) {
                ++inside;
                where = t;
            }
        }
        EXPECT_LE(inside, 1) << "bucket " << b;
        EXPECT_EQ(kShaperStepBuckets[b] >> 24, static_cast<std::uint32_t>(base)) << "bucket " << b;
        EXPECT_EQ(kShaperStepBuckets[b] & 0xFFFFFFu, where) << "bucket " << b;
    }
}

TEST(ShaperStep, SpecialInputs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const StepOf special[] = {{-0.0f, 0},
                              {std::numeric_limits<float>::denorm_min(), 0},
                              {std::numeric_limits<float>::max(), 127},
                              {inf, 127},
                              {nan, 127},
                              {-nan, 127},
                              {-0.5f, 0},
                              {-1.0f, 0},
                              {-2.0f, 0},
                              {-inf, 0}};
    for (const StepOf& c : special) {
        EXPECT_EQ(shaperStep(c.a), c.step) << "a = " << c.a;
        EXPECT_EQ(shaperStepReference(c.a), c.step) << "a = " << c.a;
    }
}

// The table was generated with the C library's log10; the portable log10 must draw the same
// steps for every u in [1, 2), so no target's library could have given another table.
TEST(ShaperStep, PortableLog10GivesTheSameSteps) {
    long disagreements = 0;
    for (std::uint32_t m = 0; m < (1u << 23); ++m) {
        const float u = floatOf(kOneBits + m);
        const float l = static_cast<float>(pmath::log10(static_cast<double>(u)));
        double s = std::trunc(static_cast<double>(l) * 635.0);
        s = s > 127.0 ? 127.0 : s;
        if (static_cast<int>(s) != shaperStep(u - 1.0f)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace
}  // namespace grizzlewick::testing
