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
inline constexpr Lanes kGuardedFrom = lanesOf(0x1.fffffep-57f);  // the float below kGuardedBelow
// Constants for lanes 0 and 1 alone are written (x, x, 0, 0): the compiler then loads them as
// they are, where a row of four equal lanes would be built from one lane at every use.
constexpr Lanes pairOf(std::uint32_t bits) { return Lanes{{bits, bits, 0, 0}}; }
inline constexpr Lanes kPairLanes = pairOf(~0u);
inline constexpr Lanes kQuietLow = pairOf(floatBits(svf::kQuietLow));
inline constexpr Lanes kQuietHigh = pairOf(floatBits(svf::kQuietHigh));
inline constexpr Lanes kQuietSplit = pairOf(floatBits(svf::kQuietSplit));
// The two quiet band values, as the band state holds them, and the bits in which they differ.
inline constexpr Lanes kQuietAbove = pairOf(floatBits(svf::kQuietAbove));
inline constexpr Lanes kQuietBelow = pairOf(floatBits(svf::kQuietBelow));
inline constexpr Lanes kQuietFlip = pairOf(floatBits(svf::kQuietAbove) ^ floatBits(svf::kQuietBelow));
// guardKeeps.
inline constexpr Lanes kOneLanes = pairOf(1u);
inline constexpr Lanes kSignExponentLanes = pairOf(0xFF800000u);
inline constexpr Lanes kBinadeProbe = pairOf(floatBits(static_cast<float>(svf::kBandGuard)));

// x where mask, else y.
[[gnu::always_inline]] inline lanes::F32x4 select(lanes::F32x4 mask, lanes::F32x4 x, lanes::F32x4 y) {
    return lanes::bitXor(y, lanes::bitAnd(mask, lanes::bitXor(x, y)));
}

// Lanes 0 and 1 where the guard certainly returns v as it is: those whose bits less 1 have
// the sign and exponent of v + 1e-25 (as a float). The guard moves a positive v only at the
// bottom of its binade and near its top, a negative one only below 2^-84, and neither of
// those passes (tests/dsp/filter_tick_exhaustive_test.cpp tries every float below 2^-56).
// Logic, an integer and a float operation, where the guard itself is four conversions.
[[gnu::always_inline]] inline lanes::F32x4 guardKeeps(lanes::F32x4 v) {
    using namespace lanes;
    const F32x4 probe = add(v, kBinadeProbe.load());
    const F32x4 less1 = asFloats(sub(asInts(v), asInts(kOneLanes.load())));
    const F32x4 differ = bitAnd(bitXor(less1, probe), kSignExponentLanes.load());
    return sameBits(differ, zero4());
}

// svf::guardTinyBand lane by lane where |next| < 2^-56 (the same operations, packed), next
// itself elsewhere. Out of line: where the guard is busy, the ticks find the band without it.
[[gnu::noinline]] inline lanes::F32x4 guarded(lanes::F32x4 next) {
    using namespace lanes;
    const F64x2 guard = splat2(svf::kBandGuard);
    const F32x4 lifted = narrow(add(widen(next), guard));
    const F32x4 tiny = less(bitAnd(next, kMagnitudeLanes.load()), kGuardedBelow.load());
    return select(tiny, narrow(sub(widen(lifted), guard)), next);
}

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
    // setup since the last ones owes. (guardedTick then wants prepareGuarded again.)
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

    // One tick of both filters (svf::tickLimited lane by lane), whatever their states; where
    // the band guard is due, out of line. Audio thread; never allocates or locks.
    [[gnu::always_inline]] void tick(lanes::F64x2 in) { ordinaryTick<false>(in); }

    // The same tick, for states the band guard is busy with (a tiny signal, or silence): where
    // both band states are quiet (svf::kQuietAbove or kQuietBelow, as a decay with no input
    // leaves them), the quiet form, otherwise the ordinary one with the guard's usual cases
    // inline. `notches` are notchesOf(in), which the two ticks of a frame share. Needs
    // prepareGuarded after of() or take(). Audio thread; never allocates or locks.
    struct Notches {
        lanes::F32x4 above, below;  // in - damp*band for either quiet band, rounded to float
    };
    [[gnu::always_inline]] Notches notchesOf(lanes::F64x2 in) const {
        return Notches{lanes::narrow(lanes::sub(in, dampAbove)), lanes::narrow(lanes::sub(in, dampBelow))};
    }
    [[gnu::always_inline]] void guardedTick(lanes::F64x2 in, const Notches& notches) {
        if (quiet)
            quietTick(notches);
        else
            ordinaryTick<true>(in);
    }

    // What guardedTick takes of the state and coefficients.
    void prepareGuarded() {
        using namespace lanes;
        const F64x2 above = splat2(svf::kQuietAbove), below = splat2(svf::kQuietBelow);
        dampAbove = mul(damp, above);
        dampBelow = mul(damp, below);
        freqAbove = mul(freq, above);
        freqBelow = mul(freq, below);
        const Guarded g = quietOf(band);
        quiet = g.quiet;
        quietBelow = g.quietBelow;
    }

    // Whether a tick (not guardedTick) has needed the band guard since the flag was last
    // cleared: the stage's states are then better served by guardedTick.
    bool guarding = false;
    // Whether a band state is tiny enough for the guard: where a block begins so, guardedTick
    // is likely the better tick.
    bool bandIsTiny() const {
        using namespace lanes;
        return (signBits(less(bitAnd(band, kMagnitudeLanes.load()), stereo::kGuardedBelow.load())) & 3) != 0;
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

    static lanes::F32x4 select(lanes::F32x4 mask, lanes::F32x4 x, lanes::F32x4 y) { return stereo::select(mask, x, y); }

    // The band update (freq*high + band) - drive*band^3 ends the state's dependency chain, and
    // its two roundings in double cost a latency each. The chain therefore goes on with
    // freq*high + (band - drive*band^3), whose inner part is ready early: that sum differs from
    // the defined one by a few units in the last place of a double at most, and so, after the
    // rounding to float, practically never. The defined value is computed beside it, off the
    // chain, and wherever the two floats differ (or the guard is due) the defined one is taken.
    // With kGuardInline, a tiny early that the guard leaves as it is (stereo::guardKeeps) goes on as
    // well, so that the state's chain does not wait for the guard.
    template <bool kGuardInline>
    [[gnu::always_inline]] void ordinaryTick(lanes::F64x2 in) {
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
        if (kGuardInline) {
            const F32x4 untouched = bitOr(less(stereo::kGuardedFrom.load(), magnitude), stereo::guardKeeps(early));
            const F32x4 kept = bitAnd(sameBits(early, next), untouched);
            if ((signBits(kept) & 3) == 3) {
                band = early;
                return;
            }
            // One channel quiet beside one that is not (a silent channel, a mono signal on one
            // side): the quiet one's guard is the compare, inline too. (A kept lane lies far
            // above the quiet range.)
            const F32x4 quietLanes = quietRange(next);
            if ((signBits(bitOr(kept, quietLanes)) & 3) == 3) {
                quietBelow = bitAnd(less(next, stereo::kQuietSplit.load()), quietLanes);
                band = select(kept, early, bitXor(stereo::kQuietAbove.load(), bitAnd(quietBelow, stereo::kQuietFlip.load())));
                quiet = (signBits(quietLanes) & 3) == 3;
                return;
            }
            takeGuarded(guardedBand(next));
            return;
        }
        const F32x4 rare = bitOr(less(magnitude, stereo::kGuardedBelow.load()), notEqual(early, next));
        if (__builtin_expect((signBits(rare) & 3) == 0, 1)) {
            band = early;
        } else {
            band = stereo::guarded(next);
            guarding = true;
        }
    }

    // The tick from quiet band states, with the same operations on the same values as the
    // ordinary tick: each lane's band is one of two values, so what depends on it alone (notch
    // and low) is computed for both and picked by the lane's mask, and the guard of next, which
    // lies between kQuietLow and kQuietHigh (or it is taken out of line), is a compare. The
    // state's chain is then a good deal shorter than the ordinary tick's.
    //
    // drive*band^3 (below 1e-98) leaves (freq*high + band) as it is: freq*high is exact in
    // double and a multiple of 2^-181 (freq >= 2^-9 and high are floats), so is band, and a
    // double of at least 2^-181 does not move by less than 2^-235. Where the sum is 0, next is
    // +-0 either way, above kQuietSplit both.
    [[gnu::always_inline]] void quietTick(const Notches& notches) {
        using namespace lanes;
        const F32x4 notch = select(quietBelow, notches.below, notches.above);
        const F64x2 l = widen(low);
        low = select(quietBelow, narrow(add(l, freqBelow)), narrow(add(l, freqAbove)));
        high = sub(notch, low);
        // The band again from its mask: the state the loop carries is then low and the mask.
        const F32x4 b = bitXor(stereo::kQuietAbove.load(), bitAnd(quietBelow, stereo::kQuietFlip.load()));
        const F32x4 next = narrow(add(mul(freq, widen(high)), widen(b)));
        const F32x4 inside = quietRange(next);
        quietBelow = less(next, stereo::kQuietSplit.load());
        band = bitXor(stereo::kQuietAbove.load(), bitAnd(quietBelow, stereo::kQuietFlip.load()));
        if (__builtin_expect((signBits(inside) & 3) != 3, 0)) takeGuarded(guardedBand(next));
    }

    // Lanes 0 and 1 of v between kQuietLow and kQuietHigh, where the guard is the compare.
    [[gnu::always_inline]] static lanes::F32x4 quietRange(lanes::F32x4 v) {
        return lanes::bitAnd(lanes::less(stereo::kQuietLow.load(), v), lanes::less(v, stereo::kQuietHigh.load()));
    }

    // A band after its guard, with what the quiet form needs of it.
    struct Guarded {
        lanes::F32x4 band, quietBelow;  // quietBelow: the lanes whose band is kQuietBelow
        bool quiet;                     // both bands are kQuietAbove or kQuietBelow
    };

    [[gnu::always_inline]] static Guarded quietOf(lanes::F32x4 band) {
        using namespace lanes;
        const F32x4 below = sameBits(band, stereo::kQuietBelow.load());
        const F32x4 either = bitOr(below, sameBits(band, stereo::kQuietAbove.load()));
        return Guarded{band, bitAnd(below, stereo::kPairLanes.load()), (signBits(either) & 3) == 3};
    }

    [[gnu::noinline]] static Guarded guardedBand(lanes::F32x4 next) { return quietOf(stereo::guarded(next)); }

    [[gnu::always_inline]] void takeGuarded(const Guarded& g) {
        band = g.band;
        quiet = g.quiet;
        quietBelow = g.quietBelow;
    }

    lanes::F32x4 low, band, high;     // lanes 0 and 1; 2 and 3 stay 0
    lanes::F64x2 freq, damp, drive;  // the same in both lanes
    // For guardedTick (prepareGuarded): whether both bands are quiet and which lanes hold
    // kQuietBelow; damp*band and freq*band for both quiet values.
    bool quiet = false;
    lanes::F32x4 quietBelow;
    lanes::F64x2 dampAbove, dampBelow, freqAbove, freqBelow;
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
