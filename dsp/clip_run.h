// Input gain and the hard clip to -1 … +1 over a run of samples. NaN becomes 0: it would
// otherwise stay in the filter state for ever. Exactly +-1 passes, -0 stays -0.
#pragma once

#include "dsp/double_products.h"
#include "dsp/lanes.h"

namespace grizzlewick {

// One sample; the order of the selects is that of lanes::min and lanes::max, NaN handled first.
inline float clipSample(float x) {
    x = x == x ? x : 0.0f;
    x = x < 1.0f ? x : 1.0f;
    return x > -1.0f ? x : -1.0f;
}

// clipSample(gain * x) for four samples: lanes::min(x, 1) is x < 1 ? x : 1 and
// lanes::max(x, -1) is x > -1 ? x : -1, to the bit. Mul forms the products
// (dsp/double_products.h).
template <typename Mul = FloatProducts>
[[gnu::always_inline]] inline lanes::F32x4 gainClip4(lanes::F32x4 x, lanes::F32x4 gain, Mul mul = {}) {
    x = mul(x, gain);
    x = lanes::bitAnd(x, lanes::isNumber(x));  // NaN to +0
    return lanes::max(lanes::min(x, lanes::splat4(1.0f)), lanes::splat4(-1.0f));
}

// out[i] = clipSample(gain * in[i]), four samples at a time. Audio thread; never allocates or
// locks.
[[gnu::always_inline]] inline void gainClipRun(const float* in, float gain, float* out, int n) {
    const lanes::F32x4 g = lanes::splat4(gain);
    int i = 0;
    for (; i + 4 <= n; i += 4) lanes::store(out + i, gainClip4(lanes::load(in + i), g));
#pragma GCC unroll 1
    for (; i < n; ++i) out[i] = clipSample(gain * in[i]);
}

// gainClipRun for one group of four samples, its products formed in double where a sample is
// tiny. Audio thread; never allocates or locks.
[[gnu::always_inline]] inline void gainClipGroup(const float* in, float gain, float* out) {
    const lanes::F32x4 x = lanes::load(in), g = lanes::splat4(gain);
    if (__builtin_expect(anyLane(tinyLanes(x)), 0))
        lanes::store(out, gainClip4(x, g, DoubleProducts{}));
    else
        lanes::store(out, gainClip4(x, g));
}

}  // namespace grizzlewick
