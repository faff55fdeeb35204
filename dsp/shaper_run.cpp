#include "dsp/shaper_run.h"

#include <emmintrin.h>

#include <cmath>

namespace grizzlewick {
namespace {

// For a float x, x > 1e-18 (as doubles) holds exactly when x > kSilenceFloat: the largest float
// not above 1e-18 (no float lies between it and 1e-18).
float silenceFloat() {
    float f = static_cast<float>(shaper::kSilence);
    if (static_cast<double>(f) > shaper::kSilence) f = std::nextafter(f, 0.0f);
    return f;
}
const float kSilenceFloat = silenceFloat();

// Steps of four magnitudes (each >= 0 or NaN, so u = a + 1 >= 1 and its significand bits
// relative to 1.0f are non-negative as a signed integer).
inline __m128i steps4(__m128 a) {
    const __m128 u = _mm_add_ps(a, _mm_set1_ps(1.0f));
    const __m128i sig = _mm_sub_epi32(_mm_castps_si128(u), _mm_set1_epi32(0x3F800000));
    const __m128i inTable =
        _mm_cmplt_epi32(sig, _mm_set1_epi32(static_cast<int>(kShaperStepBucketSpan * kShaperStepBucketCount)));
    alignas(16) std::int32_t bucket[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(bucket),
                    _mm_and_si128(_mm_srli_epi32(sig, 14), _mm_set1_epi32(kShaperStepBucketCount - 1)));
    static_assert(kShaperStepBucketSpan == (1u << 14), "bucket index is a shift");
    const __m128i entry = _mm_setr_epi32(static_cast<int>(kShaperStepBuckets[bucket[0]]),
                                         static_cast<int>(kShaperStepBuckets[bucket[1]]),
                                         static_cast<int>(kShaperStepBuckets[bucket[2]]),
                                         static_cast<int>(kShaperStepBuckets[bucket[3]]));
    const __m128i base = _mm_srli_epi32(entry, 24);
    const __m128i threshold = _mm_and_si128(entry, _mm_set1_epi32(0xFFFFFF));
    // base + (sig >= threshold): the compare gives -1 where sig < threshold.
    const __m128i below = _mm_cmplt_epi32(sig, threshold);
    const __m128i step = _mm_add_epi32(_mm_add_epi32(base, _mm_set1_epi32(1)), below);
    const __m128i last = _mm_set1_epi32(kShaperSteps - 1);
    return _mm_or_si128(_mm_and_si128(inTable, step), _mm_andnot_si128(inTable, last));
}

// Levels of four entries, each exactly as shaper::level computes it.
inline __m128 levels4(const ShaperTableEntries* table, const std::int32_t* step) {
    const __m128i e = _mm_setr_epi32(table[step[0]].load(), table[step[1]].load(),
                                     table[step[2]].load(), table[step[3]].load());
    const __m128d k128 = _mm_set1_pd(128.0);
    const __m128d unit = _mm_set1_pd(shaper::kLevelStep);
    const __m128d lo = _mm_mul_pd(_mm_sub_pd(k128, _mm_cvtepi32_pd(e)), unit);
    const __m128d hi = _mm_mul_pd(_mm_sub_pd(k128, _mm_cvtepi32_pd(_mm_shuffle_epi32(e, 0x0E))), unit);
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

}  // namespace

void shapeRun(const ShaperTableEntries* table, float* l, float* r, int n, ShaperSteps& steps) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 signBit = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    const __m128 silence = _mm_set1_ps(kSilenceFloat);
    const __m128 zero = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 xl = _mm_loadu_ps(l + i);
        const __m128 xr = _mm_loadu_ps(r + i);
        const __m128 al = _mm_and_ps(xl, absMask);
        const __m128 ar = _mm_and_ps(xr, absMask);
        const __m128 loud = _mm_or_ps(_mm_cmpgt_ps(al, silence), _mm_cmpgt_ps(ar, silence));
        const int loudBits = _mm_movemask_ps(loud);
        if (loudBits == 0) {
            _mm_storeu_ps(l + i, zero);
            _mm_storeu_ps(r + i, zero);
            continue;
        }
        alignas(16) std::int32_t sl[4], sr[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sl), steps4(al));
        _mm_store_si128(reinterpret_cast<__m128i*>(sr), steps4(ar));
        // Negative inputs (not -0: a compare with zero) flip the level's sign.
        const __m128 yl = _mm_xor_ps(levels4(table, sl), _mm_and_ps(_mm_cmplt_ps(xl, zero), signBit));
        const __m128 yr = _mm_xor_ps(levels4(table, sr), _mm_and_ps(_mm_cmplt_ps(xr, zero), signBit));
        _mm_storeu_ps(l + i, _mm_and_ps(yl, loud));
        _mm_storeu_ps(r + i, _mm_and_ps(yr, loud));
        const int lastLoud = loudBits >= 8 ? 3 : loudBits >= 4 ? 2 : loudBits >= 2 ? 1 : 0;
        steps.left = sl[lastLoud];
        steps.right = sr[lastLoud];
    }
    shapeRunWith<shaperStep>(table, l + i, r + i, n - i, steps);
}

}  // namespace grizzlewick
