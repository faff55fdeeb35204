// Float products formed in double where samples are tiny. A float multiply whose result is
// subnormal and inexact costs the processor an assist that holds up everything in flight (on the
// machines measured, a few cycles of the filters' dependency chains each time); the same
// product formed in double is exact, and its one rounding to float, a conversion, costs nothing
// more. The bits are those of the float multiply, NaNs included.
#pragma once

#include "dsp/lanes.h"

namespace grizzlewick {

namespace products {

inline constexpr Lanes kTinyBelow = lanesOf(0x1p-90f);

}  // namespace products

// a * b rounded once to float, as lanes::mul gives it, by way of double.
[[gnu::always_inline]] inline lanes::F32x4 mulByDouble(lanes::F32x4 a, lanes::F32x4 b) {
    using namespace lanes;
    const F32x4 low = narrow(mul(widen(a), widen(b)));
    const F32x4 high = narrow(mul(widen(highHalves(a, a)), widen(highHalves(b, b))));
    return lowHalves(low, high);
}

// Lanes of x that are tiny but not zero, 0 < |x| < 2^-90: products of them may be subnormal.
[[gnu::always_inline]] inline lanes::F32x4 tinyLanes(lanes::F32x4 x) {
    using namespace lanes;
    const F32x4 magnitude = bitAnd(x, kMagnitudeLanes.load());
    return bitAnd(less(magnitude, products::kTinyBelow.load()), greater(magnitude, zero4()));
}

[[gnu::always_inline]] inline bool anyLane(lanes::F32x4 mask) { return lanes::signBits(mask) != 0; }

// The two ways to form a product, for the code that chooses between them per group.
struct FloatProducts {
    [[gnu::always_inline]] lanes::F32x4 operator()(lanes::F32x4 a, lanes::F32x4 b) const { return lanes::mul(a, b); }
};
struct DoubleProducts {
    [[gnu::always_inline]] lanes::F32x4 operator()(lanes::F32x4 a, lanes::F32x4 b) const { return mulByDouble(a, b); }
};

}  // namespace grizzlewick
