#include "dsp/exp_mapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>

#include "dsp/bits.h"

using Mossgate::Utility::CExpMapper;

namespace grizzlewick::testing {
namespace {

// The effect's range: one step below 44100/2048 Hz up to 14700 Hz.
const float kMinimum = floatOf(0x41AC43FFu);
constexpr float kMaximum = 14700.0f;
constexpr float kInitial = 0.9166667f;

TEST(ExpMapper, EffectRangeEnds) {
    EXPECT_EQ(kMinimum, 21.533201f);
    CExpMapper m(kMinimum, kMaximum, kInitial);
    EXPECT_NEAR(m.getMapped(), 8533.623f, 0.0005f);  // the initial value is mapped at construction
    EXPECT_EQ(m.map(0.0f), 21.533203f);              // exp(ln min) rounds one step above min
    EXPECT_EQ(m.map(1.0f), kMaximum);
    EXPECT_EQ(m.map(-0.5f), kMinimum);
    EXPECT_EQ(m.map(1.5f), kMaximum);
    EXPECT_EQ(m.map(-1e30f), kMinimum);
    EXPECT_EQ(m.map(std::numeric_limits<float>::infinity()), kMaximum);
    EXPECT_EQ(m.map(-std::numeric_limits<float>::infinity()), kMinimum);
}

struct Mapping {
    float x;
    float hz;
    float tolerance;  // half a unit of the last printed digit
};

const Mapping kMappings[] = {
    {0.0f, 21.533203f, 5e-7f},   {0.1f, 41.355145f, 5e-7f},   {0.25f, 110.0679f, 5e-5f},
    {0.5f, 562.6173f, 5e-5f},    {0.75f, 2875.8423f, 5e-5f},  {0.9166667f, 8533.623f, 5e-4f},
    {1.0f, 14700.0f, 0.0f},
};

TEST(ExpMapper, MappingTable) {
    CExpMapper m(kMinimum, kMaximum, kInitial);
    for (const Mapping& e : kMappings) {
        const float got = m.map(e.x);
        EXPECT_NEAR(got, e.hz, e.tolerance) << "x = " << e.x;
        EXPECT_EQ(m.getMapped(), got);
        m.setNormalized(e.x);
        EXPECT_EQ(m.getMapped(), got);
    }
}

// The readers' mapping: the same values, and the stored one left as it was.
TEST(ExpMapper, ValueAtMapsWithoutStoring) {
    CExpMapper m(kMinimum, kMaximum, kInitial);
    const float stored = m.getMapped();
    for (const Mapping& e : kMappings) {
        CExpMapper other(kMinimum, kMaximum, kInitial);
        EXPECT_EQ(floatBits(m.valueAt(e.x)), floatBits(other.map(e.x))) << "x = " << e.x;
        EXPECT_EQ(floatBits(m.getMapped()), floatBits(stored));
    }
    EXPECT_EQ(m.valueAt(std::numeric_limits<float>::quiet_NaN()), kMinimum);
}

// Equal steps in x give equal ratios, and the result never leaves the range.
TEST(ExpMapper, ExponentialAndMonotone) {
    CExpMapper m(kMinimum, kMaximum, 0.0f);
    float previous = 0.0f;
    for (int i = -100; i <= 1100; ++i) {
        const float x = static_cast<float>(i) / 1000.0f;
        const float hz = m.map(x);
        EXPECT_GE(hz, kMinimum);
        EXPECT_LE(hz, kMaximum);
        EXPECT_GE(hz, previous) << "x = " << x;
        previous = hz;
    }
    const double ratio = double(m.map(0.3f)) / m.map(0.2f);
    EXPECT_NEAR(double(m.map(0.8f)) / m.map(0.7f), ratio, 1e-5);
    EXPECT_NEAR(std::pow(double(kMaximum) / kMinimum, 0.1), ratio, 1e-5);
}

TEST(ExpMapper, NonPositiveOrNaNMinimumBecomesOne) {
    for (float lower : {0.0f, -0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        CExpMapper m(lower, 100.0f, 0.5f);
        EXPECT_EQ(m.map(0.0f), 1.0f) << "lower end " << lower;
        EXPECT_EQ(m.map(-1.0f), 1.0f);
        EXPECT_NEAR(m.map(0.5f), 10.0f, 1e-5f);
        EXPECT_EQ(m.map(1.0f), 100.0f);
    }
}

TEST(ExpMapper, NaNMapsToTheLowerEnd) {
    CExpMapper m(kMinimum, kMaximum, kInitial);
    EXPECT_EQ(m.map(std::numeric_limits<float>::quiet_NaN()), kMinimum);
    EXPECT_EQ(m.getMapped(), kMinimum);
    m.setNormalized(-std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m.getMapped(), kMinimum);
}

TEST(ExpMapper, SetRangeRecomputesTheCurve) {
    CExpMapper m(kMinimum, kMaximum, 0.0f);
    m.setRange(100.0f, 10000.0f);
    EXPECT_NEAR(m.map(0.5f), 1000.0f, 1e-3f);
    EXPECT_EQ(m.map(2.0f), 10000.0f);
    EXPECT_EQ(m.map(-2.0f), 100.0f);
}

// Two threads map different values through one mapper at once; each must always get the
// result of its own call, never the other's stored value.
TEST(ExpMapper, ConcurrentCallersGetTheirOwnResults) {
    CExpMapper m(kMinimum, kMaximum, kInitial);
    const float xs[2] = {0.1f, 0.9166667f};
    const float expected[2] = {m.map(xs[0]), m.map(xs[1])};
    ASSERT_NE(expected[0], expected[1]);
    std::atomic<long> wrong[2] = {{0}, {0}};
    std::atomic<bool> go{false};
    auto worker = [&](int who) {
        while (!go.load()) {
        }
        for (int i = 0; i < 4'000'000; ++i)
            if (m.map(xs[who]) != expected[who]) wrong[who].fetch_add(1, std::memory_order_relaxed);
    };
    std::thread a(worker, 0), b(worker, 1);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(wrong[0].load(), 0);
    EXPECT_EQ(wrong[1].load(), 0);
    const float last = m.getMapped();
    EXPECT_TRUE(last == expected[0] || last == expected[1]);
}

}  // namespace
}  // namespace grizzlewick::testing
