// The lane operations against their definitions, value by value over the floats where
// processors differ (signed zeros, subnormals, infinities, NaNs with payloads): each processor
// family's form must give exactly these results, so that the code built on them gives the same
// bits everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/lanes.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

using namespace lanes;

struct Four {
    float v[4];
};

Four toFour(F32x4 x) {
    Four f;
    store(f.v, x);
    return f;
}

F32x4 fromFour(float a, float b, float c, float d) {
    const float v[4] = {a, b, c, d};
    return load(v);
}

std::uint32_t laneBits(F32x4 x, int i) { return floatBits(toFour(x).v[i]); }

// Built at run time, so that no reference result is folded by the compiler.
std::vector<float> specialFloats() {
    const float inf = std::numeric_limits<float>::infinity();
    return {0.0f,   -0.0f,  1.0f,         -1.0f,         0.5f,          0.9999f,
            -0.9999f, 3.0f, 1e-18f,       1e-40f,        -1e-45f,       std::numeric_limits<float>::min(),
            std::numeric_limits<float>::max(), inf, -inf, floatOf(0x7FC00000u), floatOf(0xFFC12345u),
            floatOf(0x7FE00001u), floatOf(0xFF800001u) /* signalling */};
}

bool sameResult(float got, float want) {
    return std::isnan(want) ? std::isnan(got) : floatBits(got) == floatBits(want);
}

bool sameResult(double got, double want) {
    return std::isnan(want) ? std::isnan(got) : doubleBits(got) == doubleBits(want);
}

std::uint32_t maskOf(bool b) { return b ? 0xFFFFFFFFu : 0u; }

// Every operation on four lanes of (a, b) pairs, against what it defines for one lane. The
// selects and compares must give these bits exactly, NaN payloads included.
TEST(Lanes, FloatOperationsEqualTheirDefinitionsLaneByLane) {
    const std::vector<float> v = specialFloats();
    for (float a : v) {
        for (float b : v) {
            const F32x4 x = fromFour(a, b, a, -b), y = fromFour(b, a, -a, b);
            const Four xs = toFour(x), ys = toFour(y);
            const Four sum = toFour(add(x, y)), diff = toFour(sub(x, y)), prod = toFour(mul(x, y));
            const Four lo = toFour(min(x, y)), hi = toFour(max(x, y));
            for (int i = 0; i < 4; ++i) {
                const float p = xs.v[i], q = ys.v[i];
                SCOPED_TRACE(::testing::Message() << std::hex << floatBits(p) << " and " << floatBits(q) << ", lane " << i);
                EXPECT_TRUE(sameResult(sum.v[i], p + q));
                EXPECT_TRUE(sameResult(diff.v[i], p - q));
                EXPECT_TRUE(sameResult(prod.v[i], p * q));
                EXPECT_EQ(floatBits(lo.v[i]), floatBits(p < q ? p : q));
                EXPECT_EQ(floatBits(hi.v[i]), floatBits(p > q ? p : q));
                EXPECT_EQ(laneBits(less(x, y), i), maskOf(p < q));
                EXPECT_EQ(laneBits(greater(x, y), i), maskOf(p > q));
                EXPECT_EQ(laneBits(notEqual(x, y), i), maskOf(!(p == q)));
                EXPECT_EQ(laneBits(isNumber(x), i), maskOf(p == p));
                EXPECT_EQ(laneBits(sameBits(x, y), i), maskOf(floatBits(p) == floatBits(q)));
                EXPECT_EQ(laneBits(bitAnd(x, y), i), floatBits(p) & floatBits(q));
                EXPECT_EQ(laneBits(bitOr(x, y), i), floatBits(p) | floatBits(q));
                EXPECT_EQ(laneBits(bitXor(x, y), i), floatBits(p) ^ floatBits(q));
            }
        }
    }
}

// The cases the audio path rests on, spelled out: min and max give their second operand for a
// NaN on either side and for zeros of either sign.
TEST(Lanes, SelectsGiveTheSecondOperandForNaNAndZeros) {
    const float nan = floatOf(0x7FC00001u);
    EXPECT_EQ(floatBits(toFour(min(splat4(nan), splat4(1.0f))).v[0]), floatBits(1.0f));
    EXPECT_EQ(floatBits(toFour(min(splat4(1.0f), splat4(nan))).v[0]), 0x7FC00001u);
    EXPECT_EQ(floatBits(toFour(max(splat4(nan), splat4(-1.0f))).v[0]), floatBits(-1.0f));
    EXPECT_EQ(floatBits(toFour(min(splat4(0.0f), splat4(-0.0f))).v[0]), 0x80000000u);
    EXPECT_EQ(floatBits(toFour(min(splat4(-0.0f), splat4(0.0f))).v[0]), 0u);
    EXPECT_EQ(floatBits(toFour(max(splat4(-0.0f), splat4(0.0f))).v[0]), 0u);
    EXPECT_EQ(floatBits(toFour(max(splat4(0.0f), splat4(-0.0f))).v[0]), 0x80000000u);
}

TEST(Lanes, DoubleArithmeticEqualsScalar) {
    const std::vector<float> v = specialFloats();
    for (float a : v) {
        for (float b : v) {
            const double p = a * 1.25, q = static_cast<double>(b) / 3.0;  // not just widened floats
            SCOPED_TRACE(::testing::Message() << p << " and " << q);
            EXPECT_TRUE(sameResult(first(add(splat2(p), splat2(q))), p + q));
            EXPECT_TRUE(sameResult(first(sub(splat2(p), splat2(q))), p - q));
            EXPECT_TRUE(sameResult(first(mul(splat2(p), splat2(q))), p * q));
            // Lane 1 as well: the product of the two widened lanes, swapped.
            const F64x2 x = widen(fromFour(a, b, 0.0f, 0.0f)), y = widen(fromFour(b, a, 0.0f, 0.0f));
            const Four n = toFour(narrow(mul(x, y)));
            EXPECT_TRUE(sameResult(n.v[1], static_cast<float>(static_cast<double>(b) * a)));
        }
    }
}

// Widening is exact; narrowing rounds to nearest, ties to even, into the subnormals and up to
// infinity, and leaves lanes 2 and 3 zero.
TEST(Lanes, WidenAndNarrowRoundAsAConversion) {
    const double ulp1 = std::ldexp(1.0, -24), tiny = std::ldexp(1.0, -149);
    const std::vector<double> doubles = {1.0 + ulp1, 1.0 + 3 * ulp1, 1.0 + ulp1 * 1.0001, -(1.0 + 3 * ulp1),
                                         0.5 * tiny, 0.75 * tiny,    1.5 * tiny,          -0.5 * tiny,
                                         3.5e38,     -3.5e38,        1e-46,               -0.0,
                                         1e-25 + 1e-18, 0.1,         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity()};
    for (double x : doubles) {
        const Four n = toFour(narrow(splat2(x)));
        EXPECT_TRUE(sameResult(n.v[0], static_cast<float>(x))) << x;
        EXPECT_TRUE(sameResult(n.v[1], static_cast<float>(x))) << x;
        EXPECT_EQ(floatBits(n.v[2]), 0u);
        EXPECT_EQ(floatBits(n.v[3]), 0u);
    }
    for (float f : specialFloats()) {
        const F64x2 w = widen(fromFour(f, -f, 7.0f, 8.0f));
        EXPECT_TRUE(sameResult(first(w), static_cast<double>(f))) << f;
        // The round trip keeps every float; a NaN keeps its payload and comes back quiet.
        const std::uint32_t quiet = std::isnan(f) ? 0x00400000u : 0u;
        const Four back = toFour(narrow(w));
        EXPECT_EQ(floatBits(back.v[0]), floatBits(f) | quiet) << f;
        EXPECT_EQ(floatBits(back.v[1]), floatBits(-f) | quiet) << f;
    }
}

TEST(Lanes, RearrangementsPickTheirLanes) {
    const F32x4 a = fromFour(0, 1, 2, 3), b = fromFour(10, 11, 12, 13);
    struct Case {
        const char* what;
        F32x4 got;
        float want[4];
    } cases[] = {
        {"interleaveLow", interleaveLow(a, b), {0, 10, 1, 11}},
        {"interleaveHigh", interleaveHigh(a, b), {2, 12, 3, 13}},
        {"lowHalves", lowHalves(a, b), {0, 1, 10, 11}},
        {"highHalves", highHalves(a, b), {2, 3, 12, 13}},
        {"evenLanes", evenLanes(a, b), {0, 2, 10, 12}},
        {"oddLanes", oddLanes(a, b), {1, 3, 11, 13}},
        {"pair", pair(5, -0.0f), {5, -0.0f, 0, 0}},
        {"splat4", splat4(-2), {-2, -2, -2, -2}},
        {"zero4", zero4(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Four got = toFour(c.got);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(floatBits(got.v[i]), floatBits(c.want[i])) << c.what << " lane " << i;
    }
}

TEST(Lanes, SignBitsGatherTheTopBitOfEachLane) {
    for (int m = 0; m < 16; ++m) {
        const auto lane = [&](int i) { return (m >> i) & 1 ? -0.0f : 0.0f; };
        EXPECT_EQ(signBits(fromFour(lane(0), lane(1), lane(2), lane(3))), m);
        const auto mask = [&](int i) { return floatOf(maskOf((m >> i) & 1)); };
        EXPECT_EQ(signBits(fromFour(mask(0), mask(1), mask(2), mask(3))), m);
    }
    EXPECT_EQ(signBits(fromFour(floatOf(0xFFC00000u), floatOf(0x7FC00000u), -1e-45f, 1.0f)), 0b0101);
}

TEST(Lanes, IntegerLanes) {
    const std::uint32_t a[4] = {0u, 0x80000000u, 0x7FFFFFFFu, 0x3F800000u};
    const std::uint32_t b[4] = {1u, 0x7FFFFFFFu, 0x80000000u, 0x3F800000u};
    const I32x4 x = asInts(loadRow(a)), y = asInts(loadRow(b));
    alignas(16) std::uint32_t diff[4], shifted[4], lessMask[4], row[4];
    storeAligned(diff, sub(x, y));
    storeAligned(shifted, shiftRight<14>(x));
    storeAligned(lessMask, less(x, y));
    storeAligned(row, asInts(asFloats(x)));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(diff[i], a[i] - b[i]) << i;  // wraps
        EXPECT_EQ(shifted[i], a[i] >> 14) << i;  // zeros in, even under the top bit
        EXPECT_EQ(lessMask[i], maskOf(static_cast<std::int32_t>(a[i]) < static_cast<std::int32_t>(b[i]))) << i;
        EXPECT_EQ(row[i], a[i]) << i;
    }
    alignas(16) const std::uint32_t aligned[4] = {1u, 2u, 3u, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(laneBits(loadRowAligned(aligned), i), aligned[i]);
    alignas(16) float out[4] = {1, 2, 3, 4};
    storeAligned(out, kSignLanes.load());
    for (float f : out) EXPECT_EQ(floatBits(f), 0x80000000u);
    EXPECT_EQ(floatBits(toFour(loadAligned(out)).v[3]), 0x80000000u);
}

}  // namespace
}  // namespace grizzlewick::testing
