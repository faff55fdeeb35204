/*
 * Holds the portable cos, exp, log, log10 and pow to one unit in the last place, to the C
 * library's result once rounded to float, and to set values at hard or special arguments. For the
 * first four, a table row joins the function with its C library and long double counterparts and a
 * range; two parameterized tests draw arguments from that range and compare results, one in
 * double, one in float. pow takes two arguments, so it has a sampled test of its own. The other
 * tests use fixed arguments. Each sampled test seeds its own generator, so none depends on the
 * order they run in.
 */
#include "dsp/portable_math.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>

#include "dsp/bits.h"

namespace pm = grizzlewick::pmath;

namespace grizzlewick::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Serves both as an argument and, in the special cases, as the mark for "expect NaN"; it compares
// unequal to everything, itself included.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The C library's long double functions serve as the precise reference (64-bit significand on
// x86-64: errors there are about 1/2000 of a double's last place).
static_assert(std::numeric_limits<long double>::digits >= 64, "needs an extended long double");

// |got - exact| in units in the last place of a double at the exact value.
double ulpError(double got, long double exact) {
    // Zero has no exponent to scale by, so only a zero result scores 0 here: log(1) must give 0,
    // and anything else counts as infinitely wrong.
    if (exact == 0.0L) return got == 0.0 ? 0.0 : kInf;
    // A double has 52 fraction bits, so at 10, whose exponent is 3, the unit is 2^(3 - 52) =
    // 2^-49. Below the normal range the spacing stops shrinking at 2^-1074, hence the floor:
    // without it, a subnormal result one step off would score as a huge number of units.
    const int e = std::max(std::ilogb(exact) - 52, -1074);
    // Subtracted in long double, because rounding the exact value to double first would lose the
    // fraction of a unit being measured.
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / std::ldexp(1.0L, e));
}

// How many doubles lie between a and b (0: the same double).
std::int64_t doublesApart(double a, double b) {
    auto ordered = [](double v) {
        std::int64_t i;
        std::memcpy(&i, &v, sizeof i);
        // For negative doubles the bits, read as a signed integer, rise as the value falls;
        // subtracting from the minimum turns that round. -0.0 has exactly the minimum pattern and
        // maps to 0 like +0.0, and the negative subnormal nearest zero maps to -1, so the count
        // runs evenly through zero and the two zeros are 0 apart.
        return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// One function over one range. All three forms are called at the same argument, so a row must pair
// counterparts of the same function.
struct FunctionCase {
    const char* name;
    // Plain function pointers, which is why the table wraps the library calls in lambdas: one
    // without captures converts to a pointer, and its parameter type settles which overload of
    // std::cos and the like is called.
    double (*portable)(double);
    double (*library)(double);
    long double (*precise)(long double);
    double lo, hi;   // sampled range; with logScale, a magnitude range sampled by its logarithm
    bool logScale;
    bool bothSigns;  // for logScale: random sign as well
    int libraryUlps;  // how far the C library's result may lie from ours
};

// GoogleTest finds this by argument lookup and shows the row's name for the parameter instead of
// its raw bytes.
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }

// glibc's cos, exp and log are within about half an ulp, so ours can differ from them by one
// at most; its log10 errs by up to about 1.5 ulp, so there the two may lie two apart.
const FunctionCase kCases[] = {
    {"cos on [-4, 4]", pm::cos, [](double x) { return std::cos(x); }, [](long double x) { return cosl(x); },
     -4.0, 4.0, false, false, 1},
    {"cos on [-1e6, 1e6]", pm::cos, [](double x) { return std::cos(x); }, [](long double x) { return cosl(x); },
     -1e6, 1e6, false, false, 1},
    {"cos of magnitudes 1e5 ... 1e308", pm::cos, [](double x) { return std::cos(x); },
     [](long double x) { return cosl(x); }, 1e5, 1e308, true, true, 1},
    {"exp on [-20, 20]", pm::exp, [](double x) { return std::exp(x); }, [](long double x) { return expl(x); },
     -20.0, 20.0, false, false, 1},
    {"exp on [-745, 709.7]", pm::exp, [](double x) { return std::exp(x); }, [](long double x) { return expl(x); },
     -745.0, 709.7, false, false, 1},
    {"log on (0, 1e6]", pm::log, [](double x) { return std::log(x); }, [](long double x) { return logl(x); },
     0.0, 1e6, false, false, 1},
    {"log on [0.5, 2]", pm::log, [](double x) { return std::log(x); }, [](long double x) { return logl(x); },
     0.5, 2.0, false, false, 1},
    {"log of magnitudes 1e-320 ... 1e308", pm::log, [](double x) { return std::log(x); },
     [](long double x) { return logl(x); }, 1e-320, 1e308, true, false, 1},
    {"log10 on (0, 1e6]", pm::log10, [](double x) { return std::log10(x); },
     [](long double x) { return log10l(x); }, 0.0, 1e6, false, false, 2},
    {"log10 on [1, 2]", pm::log10, [](double x) { return std::log10(x); },
     [](long double x) { return log10l(x); }, 1.0, 2.0, false, false, 2},
    {"log10 of magnitudes 1e-320 ... 1e308", pm::log10, [](double x) { return std::log10(x); },
     [](long double x) { return log10l(x); }, 1e-320, 1e308, true, false, 2},
};

class PortableMathProperty : public ::testing::TestWithParam<FunctionCase> {
protected:
    static double sample(const FunctionCase& c, std::mt19937_64& rng) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        if (!c.logScale) {
            double x = c.lo + (c.hi - c.lo) * unit(rng);
            // The generator can return exactly 0, which with lo = 0 would hand log a zero; such a
            // draw becomes hi * 1e-9, or 0.001 for hi = 1e6. Ranges with a negative lo keep their
            // zeros and negatives.
            return x > 0.0 || c.lo < 0.0 ? x : c.hi * 1e-9;  // keep (0, hi] open at 0
        }
        // Uniform in the logarithm, so each decade is equally likely. Drawn linearly, about nine
        // in ten samples from 1e5 ... 1e308 would lie above 1e307 and the small magnitudes would
        // hardly be tried.
        const double x = std::exp(std::log(c.lo) + (std::log(c.hi) - std::log(c.lo)) * unit(rng));
        // The sign takes a further draw only when bothSigns is set, so changing that flag also
        // changes the arguments that follow.
        return c.bothSigns && (rng() & 1u) ? -x : x;
    }
};

// Samples for each table row, so the running time grows with the number of rows as well as with
// this count.
constexpr int kDoubleSamples = 2'000'000;
constexpr int kFloatSamples = 2'000'000;

// Within one unit in the last place of the exact result (measured: below 0.8), hence near
// the C library's result.
TEST_P(PortableMathProperty, DoubleResultsWithinOneUlp) {
    const FunctionCase& c = GetParam();
    // A fixed seed, so a failure comes back at the same arguments with the same standard library.
    std::mt19937_64 rng(0x5EED0001u);
    double worst = 0.0, worstAt = 0.0, libraryWorst = 0.0;
    std::int64_t farthest = 0;
    long differing = 0;
    for (int i = 0; i < kDoubleSamples; ++i) {
        const double x = sample(c, rng);
        const double got = c.portable(x);
        // Widening x to long double is exact, so the reference is evaluated at the very argument
        // the portable function got.
        const long double exact = c.precise(static_cast<long double>(x));
        const double err = ulpError(got, exact);
        if (err > worst) {
            worst = err;
            worstAt = x;
        }
        const double library = c.library(x);
        // Only reported, to set beside our own error; the test puts no limit on the library's.
        libraryWorst = std::max(libraryWorst, ulpError(library, exact));
        const std::int64_t apart = doublesApart(got, library);
        if (apart != 0) ++differing;
        if (apart > farthest) farthest = apart;
    }
    // Printed before the checks, so the measured margins show on passing runs too.
    std::printf("[ figures  ] %s: max error %.3f ulp (at %.17g), the C library's %.3f; %ld of %d "
                "differ from the C library, by at most %" PRId64 " ulp\n",
                c.name, worst, worstAt, libraryWorst, differing, kDoubleSamples, farthest);
    EXPECT_LE(worst, 1.0) << "at x = " << worstAt;
    EXPECT_LE(farthest, c.libraryUlps);
}

// Rounded to float, the result is the C library's (double function, then float) for every
// sampled float argument.
TEST_P(PortableMathProperty, FloatResultsMatchLibrary) {
    const FunctionCase& c = GetParam();
    std::mt19937_64 rng(0x5EED0002u);
    long mismatches = 0;
    float firstMismatch = 0.0f;
    for (int i = 0; i < kFloatSamples; ++i) {
        // Rounded to float first and widened back exactly below, so both functions see an argument
        // that a float can hold.
        const float xf = static_cast<float>(sample(c, rng));
        // The wide ranges go beyond float: 1e300 turns into infinity and 1e-320 into 0, and both
        // are skipped. Written as a negated <=, the test would drop a NaN as well. Skipped samples
        // still count in the printed total.
        if (!(std::fabs(xf) <= std::numeric_limits<float>::max()) || xf == 0.0f) continue;
        const double x = xf;
        // Results too large for a float still match, since both sides become infinity: exp(100) is
        // about 2.7e43, above the float maximum of about 3.4e38.
        if (static_cast<float>(c.portable(x)) != static_cast<float>(c.library(x))) {
            if (mismatches == 0) firstMismatch = xf;
            ++mismatches;
        }
    }
    std::printf("[ figures  ] %s: %ld float mismatches in %d\n", c.name, mismatches, kFloatSamples);
    EXPECT_EQ(mismatches, 0) << "first at x = " << firstMismatch;
}

INSTANTIATE_TEST_SUITE_P(Ranges, PortableMathProperty, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FunctionCase>& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // rules out row names such as "cos on [-4, 4]". The index is used
                             // instead, so inserting or moving a row renames the tests after it.
                             return "Case" + std::to_string(info.index);
                         });

TEST(PortableMathPow, WithinOneUlpOverTheRangeInUse) {
    std::mt19937_64 rng(0x5EED0003u);
    // Results stay between about 1e-24 and 1e24 (1e-6 to the power 4 or -4), so neither the double
    // nor the float comparison meets overflow or subnormals.
    std::uniform_real_distribution<double> base(1e-6, 10.0), exponent(-4.0, 4.0);
    double worst = 0.0;
    long floatMismatches = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const double x = base(rng), y = exponent(rng);
        const double got = pm::pow(x, y);
        worst = std::max(worst, ulpError(got, powl(static_cast<long double>(x), static_cast<long double>(y))));
        const float xf = static_cast<float>(x);
        const float yf = static_cast<float>(y);
        // The casts on the library side keep std::pow in double; given two floats it would choose
        // its float overload and round differently.
        if (static_cast<float>(pm::pow(xf, yf)) != static_cast<float>(std::pow(static_cast<double>(xf),
                                                                              static_cast<double>(yf))))
            ++floatMismatches;
    }
    std::printf("[ figures  ] pow on (0, 10] x [-4, 4]: max error %.3f ulp; %ld float mismatches in 1000000\n",
                worst, floatMismatches);
    EXPECT_LE(worst, 1.0);
    EXPECT_EQ(floatMismatches, 0);
}

// Correctly rounded values (from a 400-bit computation), including the hard cases of each
// reduction: a result near a power of two, subnormal results, arguments near multiples of pi/2.
struct WorkedValue {
    const char* what;
    double (*f)(double);
    double x;
    // Hexadecimal literals fix every bit with no decimal rounding. In the subnormal exp(-740), the
    // last of the 13 digits counts units of 2^-1074, so 0x55 there is 85 such units.
    double expected;
};

const WorkedValue kWorked[] = {
    {"exp(1)", pm::exp, 1.0, 0x1.5bf0a8b145769p+1},
    {"exp(-1)", pm::exp, -1.0, 0x1.78b56362cef38p-2},
    {"exp(10)", pm::exp, 10.0, 0x1.5829dcf950560p+14},
    {"exp(-700)", pm::exp, -700.0, 0x1.14f2b0fb9307fp-1010},
    {"exp(-740), subnormal", pm::exp, -740.0, 0x0.0000000000055p-1022},
    {"exp(0)", pm::exp, 0.0, 1.0},
    {"log(2)", pm::log, 2.0, 0x1.62e42fefa39efp-1},
    {"log(10)", pm::log, 10.0, 0x1.26bb1bbb55516p+1},
    {"log(1e-300)", pm::log, 1e-300, -0x1.5963447f87fb5p+9},
    {"log(1)", pm::log, 1.0, 0.0},
    {"log10(2)", pm::log10, 2.0, 0x1.34413509f79ffp-2},
    {"log10(smallest subnormal)", pm::log10, 0x0.0000000000001p-1022, -0x1.434e6420f4374p+8},
    {"cos(1)", pm::cos, 1.0, 0x1.14a280fb5068cp-1},
    {"cos(3)", pm::cos, 3.0, -0x1.fae04be85e5d2p-1},
    {"cos(double nearest pi/2)", pm::cos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
    {"cos(1e22)", pm::cos, 1e22, 0x1.0be2cef01c8f4p-1},
    {"cos(6381956970095103 * 2^797), closest to a multiple of pi/2", pm::cos, 0x1.6ac5b262ca1ffp+849,
     -0x1.14ae72e6ba22fp-61},
    {"cos(0)", pm::cos, 0.0, 1.0},
};

TEST(PortableMathWorked, CorrectlyRoundedValues) {
    // Compared by bits, so the sign of a zero matters too: log(1) must be +0, where == would also
    // accept -0.
    for (const WorkedValue& w : kWorked)
        EXPECT_EQ(doubleBits(w.f(w.x)), doubleBits(w.expected)) << w.what << " gave " << w.f(w.x);
}

TEST(PortableMathWorked, DecimalPowersGiveExactLogarithms) {
    double p = 1.0;
    // Exact because 10^22 = 5^22 * 2^22 and 5^22 is below 2^53; each earlier product is exact for
    // the same reason, so repeated multiplication adds no error.
    for (int n = 0; n <= 22; ++n, p *= 10.0) {  // 10^n is exact in a double up to 10^22
        EXPECT_EQ(pm::log10(p), static_cast<double>(n)) << "10^" << n;
    }
}

TEST(PortableMathWorked, ValuesTheEffectUses) {
    EXPECT_EQ(static_cast<float>(pm::cos(static_cast<double>(-0.7853982f))), 0.70710677f);
    const float nearQuarter = static_cast<float>(pm::cos(static_cast<double>(static_cast<float>(-1.5707964))));
    EXPECT_EQ(nearQuarter, static_cast<float>(std::cos(static_cast<double>(static_cast<float>(-1.5707964)))));
    // The float nearest pi/2 lies about 4.37e-8 above it, so the cosine is just past its zero and
    // negative. The tolerance is about three float steps at that size.
    EXPECT_NEAR(nearQuarter, -4.371139e-8f, 1e-14f);
    // 0.15f widened to double is not the double 0.15, so this and the next check exercise two
    // different arguments.
    EXPECT_EQ(static_cast<float>(pm::pow(0.15f, 0.25)), 0.622333f);
    EXPECT_EQ(doubleBits(pm::pow(0.15, 0.25)), doubleBits(0x1.3ea26d915a475p-1));
    EXPECT_EQ(pm::pow(2.0, 10.0), 1024.0);
    EXPECT_EQ(pm::pow(10.0, -2.0), 0.01);
}

struct SpecialCase {
    const char* what;
    // Computed while the table is built, so every call has run before the first check.
    double got;
    double expected;  // NaN: expect NaN
};

// The limits are tested from both sides. The logarithm of the largest double is about 709.783, so
// exp(709.78) is finite and exp(709.79) infinite; results round to 0 below about -745.13, so
// exp(-745.1) is still a subnormal and exp(-746) is 0.
TEST(PortableMathSpecial, NaNInfinityZeroAndRangeLimits) {
    const SpecialCase cases[] = {
        {"log(NaN)", pm::log(kNaN), kNaN},
        {"log(0)", pm::log(0.0), -kInf},
        {"log(-0)", pm::log(-0.0), -kInf},
        {"log(-1)", pm::log(-1.0), kNaN},
        {"log(-inf)", pm::log(-kInf), kNaN},
        {"log(inf)", pm::log(kInf), kInf},
        {"log10(NaN)", pm::log10(kNaN), kNaN},
        {"log10(0)", pm::log10(0.0), -kInf},
        {"log10(-2)", pm::log10(-2.0), kNaN},
        {"log10(inf)", pm::log10(kInf), kInf},
        {"exp(NaN)", pm::exp(kNaN), kNaN},
        {"exp(710)", pm::exp(710.0), kInf},
        {"exp(709.79)", pm::exp(709.79), kInf},
        {"exp(1e300)", pm::exp(1e300), kInf},
        {"exp(inf)", pm::exp(kInf), kInf},
        {"exp(-746)", pm::exp(-746.0), 0.0},
        {"exp(-1e300)", pm::exp(-1e300), 0.0},
        {"exp(-inf)", pm::exp(-kInf), 0.0},
        {"exp(709.78)", pm::exp(709.78), std::exp(709.78)},
        {"exp(-745.1)", pm::exp(-745.1), std::exp(-745.1)},
        {"cos(NaN)", pm::cos(kNaN), kNaN},
        {"cos(inf)", pm::cos(kInf), kNaN},
        {"cos(-inf)", pm::cos(-kInf), kNaN},
        {"cos(-0)", pm::cos(-0.0), 1.0},
        {"cos(largest double)", pm::cos(std::numeric_limits<double>::max()),
         std::cos(std::numeric_limits<double>::max())},
        {"pow(NaN, 0)", pm::pow(kNaN, 0.0), 1.0},
        {"pow(NaN, 1)", pm::pow(kNaN, 1.0), kNaN},
        {"pow(2, NaN)", pm::pow(2.0, kNaN), kNaN},
        {"pow(0, 2)", pm::pow(0.0, 2.0), 0.0},
        {"pow(0, -1)", pm::pow(0.0, -1.0), kInf},
        {"pow(-2, 0.5)", pm::pow(-2.0, 0.5), kNaN},
        {"pow(1, inf)", pm::pow(1.0, kInf), 1.0},
        {"pow(2, inf)", pm::pow(2.0, kInf), kInf},
        {"pow(0.5, inf)", pm::pow(0.5, kInf), 0.0},
        {"pow(inf, 0.25)", pm::pow(kInf, 0.25), kInf},
        {"pow(inf, -1)", pm::pow(kInf, -1.0), 0.0},
        {"pow(10, 400)", pm::pow(10.0, 400.0), kInf},
        {"pow(10, -400)", pm::pow(10.0, -400.0), 0.0},
    };
    for (const SpecialCase& c : cases) {
        // True only for NaN. Those rows need their own check because NaN has many bit patterns,
        // and comparing bits would demand one particular sign and payload.
        if (c.expected != c.expected) {
            EXPECT_TRUE(c.got != c.got) << c.what << " gave " << c.got;
        } else {
            EXPECT_EQ(doubleBits(c.got), doubleBits(c.expected)) << c.what << " gave " << c.got;
        }
    }
}

}  // namespace
}  // namespace grizzlewick::testing
