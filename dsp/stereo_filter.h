// The left and right filters of one stage side by side in SSE2 lanes (lane 0 left, lane 1
// right): one instruction does the same operation for both channels, so that a tick of the
// pair costs the instructions of one tick. Every lane computes exactly what
// CStateVariableFilter::tick computes, to the bit (every target has SSE2; packed and scalar
// operations round alike).
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dsp/sse_lanes.h"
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
        s.freq = _mm_set1_pd(left.freq);
        s.damp = _mm_set1_pd(left.damp);
        s.drive = _mm_set1_pd(left.drive);
        return s;
    }

    void store(CStateVariableFilter& left, CStateVariableFilter& right) const {
        alignas(16) float v[3][4];
        _mm_store_ps(v[0], low);
        _mm_store_ps(v[1], band);
        _mm_store_ps(v[2], high);
        left.low = v[0][0];
        right.low = v[0][1];
        left.band = v[1][0];
        right.band = v[1][1];
        left.high = v[2][0];
        right.high = v[2][1];
        left.freq = right.freq = static_cast<float>(_mm_cvtsd_f64(freq));
        left.damp = right.damp = static_cast<float>(_mm_cvtsd_f64(damp));
    }

    // New coefficients for both filters (one set per stage), after the band guard that each
    // setup since the last ones owes.
    [[gnu::always_inline]] void take(const CStateVariableFilter::Coefficients& c, std::uint32_t setups) {
        if (setups) {
            alignas(16) float b[4];
            _mm_store_ps(b, band);
            for (std::uint32_t i = 0; i < setups; ++i) {
                b[0] = svf::setupGuard(b[0]);
                b[1] = svf::setupGuard(b[1]);
            }
            band = _mm_load_ps(b);
        }
        freq = _mm_set1_pd(c.freq);
        damp = _mm_set1_pd(c.damp);
    }

    // The tick's input limit for a pair of inputs, widened to double: NaN to 0, then the min
    // and max whose selects are those of svf::limitInput.
    [[gnu::always_inline]] static __m128d limitInputs(__m128 lr) {
        const __m128 x = _mm_and_ps(lr, _mm_cmpord_ps(lr, lr));
        const __m128 limited = _mm_max_ps(_mm_min_ps(x, stereo::kInputLimit.load()), stereo::kMinusInputLimit.load());
        return _mm_cvtps_pd(limited);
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
    [[gnu::always_inline]] void tick(__m128d in) {
        const __m128d b = _mm_cvtps_pd(band);
        const __m128 notch = _mm_cvtpd_ps(_mm_sub_pd(in, _mm_mul_pd(damp, b)));
        low = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(low), _mm_mul_pd(freq, b)));
        high = _mm_sub_ps(notch, low);
        const __m128d cubic = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(drive, b), b), b);
        const __m128d product = _mm_mul_pd(freq, _mm_cvtps_pd(high));
        const __m128 next = _mm_cvtpd_ps(_mm_sub_pd(_mm_add_pd(product, b), cubic));
        const __m128 early = _mm_cvtpd_ps(_mm_add_pd(product, _mm_sub_pd(b, cubic)));
        // Lanes 2 and 3 are 0 and would always ask for the guard: only 0 and 1 count.
        const __m128 magnitude = _mm_and_ps(early, kMagnitudeLanes.load());
        const __m128 rare = _mm_or_ps(_mm_cmplt_ps(magnitude, stereo::kGuardedBelow.load()),
                                      _mm_cmpneq_ps(early, next));
        if (__builtin_expect((_mm_movemask_ps(rare) & 3) != 0, 0))
            band = guarded(next);
        else
            band = early;
    }

    // The response of the stage after a frame's two ticks: 0 and 1 low, 2 band, 3 high; any
    // other leaves the unfiltered pair.
    [[gnu::always_inline]] __m128 response(std::int32_t type, __m128 unfiltered) const {
        switch (type) {
            case 0:
            case 1: return low;
            case 2: return band;
            case 3: return high;
            default: return unfiltered;
        }
    }

private:
    static __m128 pair(float l, float r) { return _mm_setr_ps(l, r, 0.0f, 0.0f); }

    [[gnu::noinline]] static __m128 guarded(__m128 next) {
        alignas(16) float v[4];
        _mm_store_ps(v, next);
        for (int i = 0; i < 2; ++i)
            if (v[i] < svf::kGuardedBelow && v[i] > -svf::kGuardedBelow) v[i] = svf::guardTinyBand(v[i]);
        return _mm_load_ps(v);
    }

    __m128 low, band, high;     // lanes 0 and 1; 2 and 3 stay 0
    __m128d freq, damp, drive;  // the same in both lanes
};

// Four frames of separate left and right samples as four (left, right) pairs in lanes 0 and 1,
// and back.
[[gnu::always_inline]] inline void toPairs(const float* l, const float* r, __m128 pairs[4]) {
    const __m128 lo = _mm_unpacklo_ps(_mm_loadu_ps(l), _mm_loadu_ps(r));  // l0 r0 l1 r1
    const __m128 hi = _mm_unpackhi_ps(_mm_loadu_ps(l), _mm_loadu_ps(r));  // l2 r2 l3 r3
    pairs[0] = lo;
    pairs[1] = _mm_movehl_ps(lo, lo);
    pairs[2] = hi;
    pairs[3] = _mm_movehl_ps(hi, hi);
}

[[gnu::always_inline]] inline void fromPairs(const __m128 pairs[4], float* l, float* r) {
    const __m128 a = _mm_movelh_ps(pairs[0], pairs[1]);  // l0 r0 l1 r1
    const __m128 b = _mm_movelh_ps(pairs[2], pairs[3]);  // l2 r2 l3 r3
    _mm_storeu_ps(l, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(r, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

}  // namespace grizzlewick
