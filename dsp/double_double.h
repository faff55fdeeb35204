// Exact building blocks for unevaluated sums of two doubles (hi + lo), from IEEE additions and
// multiplications only. They rely on every operation being rounded to double once: no fused
// multiply-add contraction, no excess precision (SSE2 arithmetic on x86, never x87).
#pragma once

#include <cstdint>

#include "dsp/bits.h"

namespace grizzlewick::pmath::detail {

struct DoubleDouble {
    double hi;
    double lo;
};

// a + b = s.hi + s.lo exactly, for any a and b.
inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bv = s - a;
    const double av = s - bv;
    const double e = (a - av) + (b - bv);
    return {s, e};
}

// a + b = s.hi + s.lo exactly, provided |a| >= |b| (or a == 0).
inline DoubleDouble fastTwoSum(double a, double b) {
    const double s = a + b;
    const double e = b - (s - a);
    return {s, e};
}

// Splits a into two halves of 26 significant bits each; |a| must stay below about 1e300.
inline DoubleDouble split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b = p.hi + p.lo exactly (Dekker), for |a|, |b| below about 1e300 and no underflow.
inline DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
}

// 2^k exactly, for -1074 <= k <= 1023 (subnormal powers included).
inline double powerOfTwo(int k) {
    if (k >= -1022) return doubleOf(static_cast<std::uint64_t>(k + 1023) << 52);
    return doubleOf(std::uint64_t{1} << (k + 1074));
}

}  // namespace grizzlewick::pmath::detail
