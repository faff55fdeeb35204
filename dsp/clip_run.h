// Input gain and the hard clip to -1 … +1 over a run of samples. NaN becomes 0: it would
// otherwise stay in the filter state for ever. Exactly +-1 passes, -0 stays -0.
#pragma once

#include <emmintrin.h>

namespace grizzlewick {

// One sample; the order of the selects is that of SSE's min and max, NaN handled first.
inline float clipSample(float x) {
    x = x == x ? x : 0.0f;
    x = x < 1.0f ? x : 1.0f;
    return x > -1.0f ? x : -1.0f;
}

// clipSample(gain * x) for four samples, in SSE2 (every target has it): _mm_min_ps(x, 1) is
// x < 1 ? x : 1 and _mm_max_ps(x, -1) is x > -1 ? x : -1, to the bit.
[[gnu::always_inline]] inline __m128 gainClip4(__m128 x, __m128 gain) {
    x = _mm_mul_ps(x, gain);
    x = _mm_and_ps(x, _mm_cmpord_ps(x, x));  // NaN to +0
    return _mm_max_ps(_mm_min_ps(x, _mm_set1_ps(1.0f)), _mm_set1_ps(-1.0f));
}

// out[i] = clipSample(gain * in[i]), four samples at a time. Audio thread; never allocates or
// locks.
[[gnu::always_inline]] inline void gainClipRun(const float* in, float gain, float* out, int n) {
    const __m128 g = _mm_set1_ps(gain);
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, gainClip4(_mm_loadu_ps(in + i), g));
#pragma GCC unroll 1
    for (; i < n; ++i) out[i] = clipSample(gain * in[i]);
}

}  // namespace grizzlewick
