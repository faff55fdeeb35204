#include "dsp/portable_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/double_double.h"
#include "dsp/quarter_turn_reduction.h"

// Every function reduces its argument exactly (or as a double-double), evaluates a Taylor
// polynomial of enough terms that the truncation stays below 2^-60 of the result, and rounds
// once at the end, so the error stays within about 0.6 units in the last place. Constants are
// written as hexadecimal doubles so that no decimal conversion can differ between compilers;
// dsp/tools/portable_math_constants.py prints them.

namespace grizzlewick::pmath {
namespace {

using detail::DoubleDouble;
using detail::fastTwoSum;
using detail::twoProduct;
using detail::twoSum;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln 2 = hi + lo; hi has 29 significant bits, so k * hi is exact for |k| < 2^24.
constexpr double kLn2Hi = 0x1.62e42ffp-1;
constexpr double kLn2Lo = -0x1.718432a1b0e26p-35;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// 1 / ln 10 = hi + lo.
constexpr double kInvLn10Hi = 0x1.bcb7b1526e50ep-2;
constexpr double kInvLn10Lo = 0x1.95355baaafad3p-57;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

inline bool isNaN(double x) { return x != x; }

// e^(hi + lo) for |lo| much smaller than ulp(hi); NaN passes through.
double expOfSum(double hi, double lo) {
    if (isNaN(hi)) return hi;
    if (hi > 710.0) return kInf;  // above ln(DBL_MAX) = 709.78
    if (hi < -746.0) return 0.0;  // below ln(2^-1075) = -745.13

    // hi + lo = k ln 2 + r, |r| <= ln2/2 (a little more where the product rounds).
    const double k = std::floor(hi * kInvLn2 + 0.5);
    const double rHi = hi - k * kLn2Hi;  // exact: k * kLn2Hi is exact and close to hi
    const double rLo = k * kLn2Lo - lo;  // r = rHi - rLo
    const double r = rHi - rLo;

    // e^r - 1 - r, Taylor terms r^2/2! ... r^14/14! (the next term is below 2^-57 of e^r).
    const double p = r * r *
        (0x1p-1 + r * (0x1.5555555555555p-3 + r * (0x1.5555555555555p-5 + r * (0x1.1111111111111p-7 +
        r * (0x1.6c16c16c16c17p-10 + r * (0x1.a01a01a01a01ap-13 + r * (0x1.a01a01a01a01ap-16 +
        r * (0x1.71de3a556c734p-19 + r * (0x1.27e4fb7789f5cp-22 + r * (0x1.ae64567f544e4p-26 +
        r * (0x1.1eed8eff8d898p-29 + r * (0x1.6124613a86d09p-33 + r * 0x1.93974a8c07c9dp-37))))))))))));

    // 1 + rHi carried exactly, so that only the final sum rounds.
    const DoubleDouble one = fastTwoSum(1.0, rHi);
    const double y = one.hi + (one.lo + (p - rLo));

    // y * 2^k. Near the bottom the first product stays normal (exact) and only the second
    // rounds, so a subnormal result is rounded once.
    const int ki = static_cast<int>(k);
    if (ki > 1023) return y * 2.0 * detail::powerOfTwo(ki - 1);
    if (ki < -1021) return y * detail::powerOfTwo(ki + 60) * 0x1p-60;
    return y * detail::powerOfTwo(ki);
}

// ln x as a double-double, for finite x > 0.
DoubleDouble logOfPositive(double x) {
    int k = 0;
    if (x < 0x1p-1022) {  // subnormal: scale into the normal range first
        x *= 0x1p54;
        k = -54;
    }
    const std::uint64_t b = doubleBits(x);
    k += static_cast<int>(b >> 52) - 1023;
    // x = 2^k * m with m in [sqrt(1/2), sqrt(2)).
    double m = doubleOf((b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
    if (m > kSqrt2) {
        m *= 0.5;
        ++k;
    }

    // ln(1 + f) = 2 atanh(s) with s = f / (2 + f), written as f - hfsq + s (hfsq + R), where
    // hfsq = f^2 / 2 and R = 2 s^2/3 + 2 s^4/5 + ... (eleven terms: the rest is below 2^-66).
    const double f = m - 1.0;  // exact
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double r = z *
        (0x1.5555555555555p-1 + z * (0x1.999999999999ap-2 + z * (0x1.2492492492492p-2 +
        z * (0x1.c71c71c71c71cp-3 + z * (0x1.745d1745d1746p-3 + z * (0x1.3b13b13b13b14p-3 +
        z * (0x1.1111111111111p-3 + z * (0x1.e1e1e1e1e1e1ep-4 + z * (0x1.af286bca1af28p-4 +
        z * (0x1.8618618618618p-4 + z * 0x1.642c8590b2164p-4))))))))));
    const DoubleDouble square = twoProduct(f, f);
    const double hfsq = 0.5 * square.hi;  // exact halving
    const double hfsqLo = 0.5 * square.lo;
    const double c = s * (hfsq + r);

    const DoubleDouble a = twoSum(f, -hfsq);
    double lo = a.lo + (c - hfsqLo);

    const double kd = static_cast<double>(k);
    const DoubleDouble h = twoSum(kd * kLn2Hi, a.hi);  // kd * kLn2Hi is exact
    lo = h.lo + (lo + kd * kLn2Lo);
    return fastTwoSum(h.hi, lo);
}

// cos r and sin r for r = rest.hi + rest.lo, |r| <= about pi/4 (Taylor to r^20 and r^21).
double cosKernel(const DoubleDouble& rest) {
    const double x = rest.hi;
    const DoubleDouble zz = twoProduct(x, x);
    const double z = zz.hi;
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    const double wErr = (1.0 - w) - hz;  // exact: the rounding of w
    const double tail = z * z *
        (0x1.5555555555555p-5 + z * (-0x1.6c16c16c16c17p-10 + z * (0x1.a01a01a01a01ap-16 +
        z * (-0x1.27e4fb7789f5cp-22 + z * (0x1.1eed8eff8d898p-29 + z * (-0x1.93974a8c07c9dp-37 +
        z * (0x1.ae7f3e733b81fp-45 + z * (-0x1.6827863b97d97p-53 + z * 0x1.e542ba4020225p-62))))))));
    // cos(x + lo) = cos x - lo sin x, and sin x = x to the precision that matters here.
    return w + (wErr + ((tail - 0.5 * zz.lo) - x * rest.lo));
}

double sinKernel(const DoubleDouble& rest) {
    const double x = rest.hi;
    const DoubleDouble zz = twoProduct(x, x);
    const double z = zz.hi;
    const DoubleDouble cube = twoProduct(x, z);
    const double cubeLo = cube.lo + x * zz.lo;
    const double poly =
        -0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * (-0x1.a01a01a01a01ap-13 +
        z * (0x1.71de3a556c734p-19 + z * (-0x1.ae64567f544e4p-26 + z * (0x1.6124613a86d09p-33 +
        z * (-0x1.ae7f3e733b81fp-41 + z * (0x1.952c77030ad4ap-49 + z * (-0x1.2f49b46814157p-57 +
        z * 0x1.71b8ef6dcf572p-66))))))));
    // sin(x + lo) = sin x + lo cos x, with cos x = 1 - z/2 to the precision that matters.
    return x + (cube.hi * poly + (cubeLo * poly + rest.lo * (1.0 - 0.5 * z)));
}

}  // namespace

double exp(double x) { return expOfSum(x, 0.0); }

double log(double x) {
    if (isNaN(x)) return x;
    if (x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (x == kInf) return kInf;
    const DoubleDouble l = logOfPositive(x);
    return l.hi + l.lo;
}

double log10(double x) {
    if (isNaN(x)) return x;
    if (x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (x == kInf) return kInf;
    const DoubleDouble l = logOfPositive(x);
    const DoubleDouble p = twoProduct(l.hi, kInvLn10Hi);
    return p.hi + (p.lo + (l.hi * kInvLn10Lo + l.lo * kInvLn10Hi));
}

double pow(double x, double y) {
    if (y == 0.0) return 1.0;  // also for a NaN x, as the C library does
    if (isNaN(x) || isNaN(y)) return kNaN;
    if (x < 0.0) return kNaN;  // no integer-power special case: the effect never needs one
    if (x == 1.0) return 1.0;
    if (x == 0.0) return y > 0.0 ? 0.0 : kInf;
    if (x == kInf) return y > 0.0 ? kInf : 0.0;

    // y ln x as a double-double, then e^(hi + lo): the rounding of the product costs nothing.
    const DoubleDouble l = logOfPositive(x);
    const double t = y * l.hi;
    if (!(std::fabs(t) < 746.0)) return expOfSum(t, 0.0);  // certain overflow or underflow
    DoubleDouble p = twoProduct(y, l.hi);
    p.lo += y * l.lo;
    p = fastTwoSum(p.hi, p.lo);
    return expOfSum(p.hi, p.lo);
}

double cos(double x) {
    if (isNaN(x) || x == kInf || x == -kInf) return kNaN;
    const detail::QuarterTurns q = detail::reduceQuarterTurns(std::fabs(x));
    switch (q.quadrant) {
        case 0: return cosKernel(q.rest);
        case 1: return -sinKernel(q.rest);
        case 2: return -cosKernel(q.rest);
        default: return sinKernel(q.rest);
    }
}

}  // namespace grizzlewick::pmath
