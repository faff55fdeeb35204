// The left and right filters of one stage side by side in lanes (lane 0 left, lane 1 right):
// one instruction does the same operation for both channels, so that a tick of the pair costs
// the instructions of one tick. Every lane computes exactly what CStateVariableFilter::tick
// computes, to the bit (packed and scalar operations round alike).
#pragma once

#include <cstdint>

#include "dsp/lanes.h"
#include "dsp/state_variable_filter.h"

namespace grizzlewick {

namespace stereo {

inline constexpr Lanes kInputLimit = lanesOf(0.9999f);
inline constexpr Lanes kMinusInputLimit = lanesOf(-0.9999f);
inline constexpr Lanes kGuardedBelow = lanesOf(svf::kGuardedBelow);

}  // namespace stereo

class StereoFilter {
public:
    static StereoFilter of(const CStateVariableFilter& left, const CStateVariableFilter& right) {
        StereoFilter s;
        s.low = pair(left.low, right.low);
        s.band = pair(left.band, right.band);
        s.high = pair(left.high, right.high);
        s.freq = lanes::splat2(left.freq);
        s.damp = lanes::splat2(left.damp);
        s.drive = lanes::splat2(left.drive);
        return s;
    }

    void store(CStateVariableFilter& left, CStateVariableFilter& right) const {
        alignas(16) float v[3][4];
        lanes::storeAligned(v[0], low);
        lanes::storeAligned(v[1], band);
        lanes::storeAligned(v[2], high);
        left.low = v[0][0];
        right.low = v[0][1];
        left.band = v[1][0];
        right.band = v[1][1];
        left.high = v[2][0];
        right.high = v[2][1];
        left.freq = right.freq = static_cast<float>(lanes::first(freq));
        left.damp = right.damp = static_cast<float>(lanes::first(damp));
    }

    // New coefficients for both filters (one set per stage), after the band guard that each
    // setup since the last ones owes.
    [[gnu::always_inline]] void take(const CStateVariableFilter::Coefficients& c, std::uint32_t setups) {
        if (setups) {
            alignas(16) float b[4];
            lanes::storeAligned(b, band);
            for (std::uint32_t i = 0; i < setups; ++i) {
                b[0] = svf::setupGuard(b[0]);
                b[1] = svf::setupGuard(b[1]);
            }
            band = lanes::loadAligned(b);
        }
        freq = lanes::splat2(c.freq);
        damp = lanes::splat2(c.damp);
    }

    // The tick's input limit for a pair of inputs, widened to double: NaN to 0, then the min
    // and max whose selects are those of svf::limitInput.
    [[gnu::always_inline]] static lanes::F64x2 limitInputs(lanes::F32x4 lr) {
        using namespace lanes;
        const F32x4 x = bitAnd(lr, isNumber(lr));
        const F32x4 limited = max(min(x, stereo::kInputLimit.load()), stereo::kMinusInputLimit.load());
        return widen(limited);
    }

    // One tick of both filters (svf::tickLimited lane by lane). Audio thread; never allocates
    // or locks.
    //
    // The band update (freq*high + band) - drive*band^3 ends the state's dependency chain, and
    // its two roundings in double cost a latency each. The chain therefore goes on with
    // freq*high + (band - drive*band^3), whose inner part is ready early: that sum differs from
    // the defined one by a few units in the last place of a double at most, and so, after the
    // rounding to float, practically never. The defined value is computed beside it, off the
    // chain, and wherever the two floats differ (or the guard is due) the defined one is taken.
    [[gnu::always_inline]] void tick(lanes::F64x2 in) {
        using namespace lanes;
        const F64x2 b = widen(band);
        const F32x4 notch = narrow(sub(in, mul(damp, b)));
        low = narrow(add(widen(low), mul(freq, b)));
        high = sub(notch, low);
        const F64x2 cubic = mul(mul(mul(drive, b), b), b);
        const F64x2 product = mul(freq, widen(high));
        const F32x4 next = narrow(sub(add(product, b), cubic));
        const F32x4 early = narrow(add(product, sub(b, cubic)));
        // Lanes 2 and 3 are 0 and would always ask for the guard: only 0 and 1 count.
        const F32x4 magnitude = bitAnd(early, kMagnitudeLanes.load());
        const F32x4 rare = bitOr(less(magnitude, stereo::kGuardedBelow.load()), notEqual(early, next));
        if (__builtin_expect((signBits(rare) & 3) != 0, 0))
            band = guarded(next);
        else
            band = early;
    }

    // The response of the stage after a frame's two ticks: 0 and 1 low, 2 band, 3 high; any
    // other leaves the unfiltered pair.
    [[gnu::always_inline]] lanes::F32x4 response(std::int32_t type, lanes::F32x4 unfiltered) const {
        switch (type) {
            case 0:
            case 1: return low;
            case 2: return band;
            case 3: return high;
            default: return unfiltered;
        }
    }

private:
    static lanes::F32x4 pair(float l, float r) { return lanes::pair(l, r); }

    [[gnu::noinline]] static lanes::F32x4 guarded(lanes::F32x4 next) {
        alignas(16) float v[4];
        lanes::storeAligned(v, next);
        for (int i = 0; i < 2; ++i)
            if (v[i] < svf::kGuardedBelow && v[i] > -svf::kGuardedBelow) v[i] = svf::guardTinyBand(v[i]);
        return lanes::loadAligned(v);
    }

    lanes::F32x4 low, band, high;     // lanes 0 and 1; 2 and 3 stay 0
    lanes::F64x2 freq, damp, drive;  // the same in both lanes
};

// Four frames of separate left and right samples as four (left, right) pairs in lanes 0 and 1,
// and back.
[[gnu::always_inline]] inline void toPairs(const float* l, const float* r, lanes::F32x4 pairs[4]) {
    using namespace lanes;
    const F32x4 lo = interleaveLow(load(l), load(r));   // l0 r0 l1 r1
    const F32x4 hi = interleaveHigh(load(l), load(r));  // l2 r2 l3 r3
    pairs[0] = lo;
    pairs[1] = highHalves(lo, lo);
    pairs[2] = hi;
    pairs[3] = highHalves(hi, hi);
}

[[gnu::always_inline]] inline void fromPairs(const lanes::F32x4 pairs[4], float* l, float* r) {
    using namespace lanes;
    const F32x4 a = lowHalves(pairs[0], pairs[1]);  // l0 r0 l1 r1
    const F32x4 b = lowHalves(pairs[2], pairs[3]);  // l2 r2 l3 r3
    store(l, evenLanes(a, b));
    store(r, oddLanes(a, b));
}

}  // namespace grizzlewick
