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

static_assert(kShaperStepBucketSpan == (1u << 14), "bucket index is a shift");
static_assert(kShaperStepBucketCount == 512, "every significand of [1, 2) falls into a bucket");

// The largest float below 2. Every u from 2 on (infinity included) lies past the last step
// boundary, as this one does; _mm_min_ps also turns NaN into it (it returns its second operand
// when either is NaN), so NaN sounds on step 127 as in the frame-by-frame form.
const float kBelowTwo = std::nextafter(2.0f, 0.0f);

inline __m128 row(const ShaperBucket* buckets, std::uint32_t index) {
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buckets + index)));
}

// Levels (unsigned) of four magnitudes, each >= 0 or NaN.
inline __m128 levels4(const ShaperBucket* buckets, __m128 a) {
    const __m128 u = _mm_min_ps(_mm_add_ps(a, _mm_set1_ps(1.0f)), _mm_set1_ps(kBelowTwo));
    const __m128i sig = _mm_sub_epi32(_mm_castps_si128(u), _mm_set1_epi32(0x3F800000));
    alignas(16) std::uint32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_srli_epi32(sig, 14));
    // One row per sample; three of the four columns are wanted.
    const __m128 r0 = row(buckets, index[0]);
    const __m128 r1 = row(buckets, index[1]);
    const __m128 r2 = row(buckets, index[2]);
    const __m128 r3 = row(buckets, index[3]);
    const __m128 lo01 = _mm_unpacklo_ps(r0, r1);  // threshold 0 1, above 0 1
    const __m128 lo23 = _mm_unpacklo_ps(r2, r3);
    const __m128 hi01 = _mm_unpackhi_ps(r0, r1);  // belowXorAbove 0 1, step 0 1
    const __m128 hi23 = _mm_unpackhi_ps(r2, r3);
    const __m128i threshold = _mm_castps_si128(_mm_movelh_ps(lo01, lo23));
    const __m128 above = _mm_movehl_ps(lo23, lo01);
    const __m128 belowXorAbove = _mm_movelh_ps(hi01, hi23);
    const __m128 isBelow = _mm_castsi128_ps(_mm_cmplt_epi32(sig, threshold));
    return _mm_xor_ps(above, _mm_and_ps(isBelow, belowXorAbove));
}

}  // namespace

void shapeRun(const ShaperLevels& levels, float* l, float* r, int n, ShaperSteps& steps) {
    const ShaperBucket* buckets = levels.buckets();
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 signBit = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    const __m128 silence = _mm_set1_ps(kSilenceFloat);
    const __m128 zero = _mm_setzero_ps();
    // The latest group of four that held a loud frame: its steps are worked out once, at the end.
    __m128 lastAl = zero, lastAr = zero;
    int lastLoudBits = 0;
    // Four frames in place at l[i], r[i]: the last one to three frames go through a padded copy.
    auto shape4 = [&](float* pl, float* pr) {
        const __m128 xl = _mm_loadu_ps(pl);
        const __m128 xr = _mm_loadu_ps(pr);
        const __m128 al = _mm_and_ps(xl, absMask);
        const __m128 ar = _mm_and_ps(xr, absMask);
        const __m128 loud = _mm_or_ps(_mm_cmpgt_ps(al, silence), _mm_cmpgt_ps(ar, silence));
        const int loudBits = _mm_movemask_ps(loud);
        if (loudBits == 0) {
            _mm_storeu_ps(pl, zero);
            _mm_storeu_ps(pr, zero);
            return;
        }
        // Negative inputs (not -0: a compare with zero) flip the level's sign.
        const __m128 yl = _mm_xor_ps(levels4(buckets, al), _mm_and_ps(_mm_cmplt_ps(xl, zero), signBit));
        const __m128 yr = _mm_xor_ps(levels4(buckets, ar), _mm_and_ps(_mm_cmplt_ps(xr, zero), signBit));
        _mm_storeu_ps(pl, _mm_and_ps(yl, loud));
        _mm_storeu_ps(pr, _mm_and_ps(yr, loud));
        lastAl = al;
        lastAr = ar;
        lastLoudBits = loudBits;
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) shape4(l + i, r + i);
    if (i < n) {
        float tl[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // silent padding
        float tr[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; i + k < n; ++k) {
            tl[k] = l[i + k];
            tr[k] = r[i + k];
        }
        shape4(tl, tr);
        for (int k = 0; i + k < n; ++k) {
            l[i + k] = tl[k];
            r[i + k] = tr[k];
        }
    }
    if (lastLoudBits != 0) {
        alignas(16) float al[4], ar[4];
        _mm_store_ps(al, lastAl);
        _mm_store_ps(ar, lastAr);
        const int k = lastLoudBits >= 8 ? 3 : lastLoudBits >= 4 ? 2 : lastLoudBits >= 2 ? 1 : 0;
        steps.left = shaperStep(al[k]);
        steps.right = shaperStep(ar[k]);
    }
}

}  // namespace grizzlewick
