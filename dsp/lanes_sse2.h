// The lane operations of dsp/lanes.h in SSE2, which every x86 target has (i686 is built with
// -msse2 -mfpmath=sse). Each is one instruction (or none); the result each operation defines
// is SSE2's own. Include dsp/lanes.h, not this file.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace grizzlewick::lanes {

using F32x4 = __m128;
using F64x2 = __m128d;
using I32x4 = __m128i;

#define GRZ_LANE [[gnu::always_inline]] inline

// The vector registers the compiler has for lanes: 8 in 32-bit code, 16 in 64-bit code.
inline constexpr int kVectorRegisters = sizeof(void*) == 4 ? 8 : 16;

// Memory. Rows of bits (constants, table rows) load as floats without any conversion.
GRZ_LANE F32x4 load(const float* p) { return _mm_loadu_ps(p); }
GRZ_LANE F32x4 loadAligned(const float* p) { return _mm_load_ps(p); }
GRZ_LANE void store(float* p, F32x4 v) { _mm_storeu_ps(p, v); }
GRZ_LANE void storeAligned(float* p, F32x4 v) { _mm_store_ps(p, v); }
GRZ_LANE void storeAligned(std::uint32_t* p, I32x4 v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
GRZ_LANE F32x4 loadRow(const void* p) { return _mm_castsi128_ps(_mm_loadu_si128(static_cast<const __m128i*>(p))); }
GRZ_LANE F32x4 loadRowAligned(const void* p) { return _mm_load_ps(static_cast<const float*>(p)); }

// Making lanes: every lane x; (l, r, 0, 0); all zero.
GRZ_LANE F32x4 splat4(float x) { return _mm_set1_ps(x); }
GRZ_LANE F32x4 pair(float l, float r) { return _mm_setr_ps(l, r, 0.0f, 0.0f); }
GRZ_LANE F32x4 zero4() { return _mm_setzero_ps(); }
GRZ_LANE F64x2 splat2(double x) { return _mm_set1_pd(x); }
GRZ_LANE F64x2 zero2() { return _mm_setzero_pd(); }

// IEEE arithmetic, rounded to nearest; a NaN operand's NaN goes on (the first one's if both).
GRZ_LANE F32x4 add(F32x4 a, F32x4 b) { return _mm_add_ps(a, b); }
GRZ_LANE F32x4 sub(F32x4 a, F32x4 b) { return _mm_sub_ps(a, b); }
GRZ_LANE F32x4 mul(F32x4 a, F32x4 b) { return _mm_mul_ps(a, b); }
GRZ_LANE F64x2 add(F64x2 a, F64x2 b) { return _mm_add_pd(a, b); }
GRZ_LANE F64x2 sub(F64x2 a, F64x2 b) { return _mm_sub_pd(a, b); }
GRZ_LANE F64x2 mul(F64x2 a, F64x2 b) { return _mm_mul_pd(a, b); }

// Selects, lane by lane: a < b ? a : b and a > b ? a : b (so b where either is NaN, and b
// for +0 against -0).
GRZ_LANE F32x4 min(F32x4 a, F32x4 b) { return _mm_min_ps(a, b); }
GRZ_LANE F32x4 max(F32x4 a, F32x4 b) { return _mm_max_ps(a, b); }

// Compares, lane by lane, to masks; every compare with a NaN is false but notEqual's.
GRZ_LANE F32x4 less(F32x4 a, F32x4 b) { return _mm_cmplt_ps(a, b); }
GRZ_LANE F32x4 greater(F32x4 a, F32x4 b) { return _mm_cmpgt_ps(a, b); }
GRZ_LANE F32x4 notEqual(F32x4 a, F32x4 b) { return _mm_cmpneq_ps(a, b); }
GRZ_LANE F32x4 isNumber(F32x4 a) { return _mm_cmpord_ps(a, a); }  // not NaN
GRZ_LANE F32x4 sameBits(F32x4 a, F32x4 b) {  // the same 32 bits (so -0 is not 0, a NaN is itself)
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)));
}
GRZ_LANE I32x4 less(I32x4 a, I32x4 b) { return _mm_cmplt_epi32(a, b); }  // signed

// Bits.
GRZ_LANE F32x4 bitAnd(F32x4 a, F32x4 b) { return _mm_and_ps(a, b); }
GRZ_LANE F32x4 bitOr(F32x4 a, F32x4 b) { return _mm_or_ps(a, b); }
GRZ_LANE F32x4 bitXor(F32x4 a, F32x4 b) { return _mm_xor_ps(a, b); }
// Bit i of the result is lane i's top bit (a mask's lane: set or not).
GRZ_LANE int signBits(F32x4 a) { return _mm_movemask_ps(a); }
GRZ_LANE I32x4 asInts(F32x4 a) { return _mm_castps_si128(a); }
GRZ_LANE F32x4 asFloats(I32x4 a) { return _mm_castsi128_ps(a); }
GRZ_LANE I32x4 sub(I32x4 a, I32x4 b) { return _mm_sub_epi32(a, b); }  // wraps
template <int kBits>
GRZ_LANE I32x4 shiftRight(I32x4 a) { return _mm_srli_epi32(a, kBits); }  // zeros shifted in

// Lanes rearranged.
GRZ_LANE F32x4 interleaveLow(F32x4 a, F32x4 b) { return _mm_unpacklo_ps(a, b); }   // a0 b0 a1 b1
GRZ_LANE F32x4 interleaveHigh(F32x4 a, F32x4 b) { return _mm_unpackhi_ps(a, b); }  // a2 b2 a3 b3
GRZ_LANE F32x4 lowHalves(F32x4 a, F32x4 b) { return _mm_movelh_ps(a, b); }         // a0 a1 b0 b1
GRZ_LANE F32x4 highHalves(F32x4 a, F32x4 b) { return _mm_movehl_ps(b, a); }        // a2 a3 b2 b3
GRZ_LANE F32x4 evenLanes(F32x4 a, F32x4 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }  // a0 a2 b0 b2
GRZ_LANE F32x4 oddLanes(F32x4 a, F32x4 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }   // a1 a3 b1 b3

// Between widths: lanes 0 and 1 exactly to double; two doubles rounded to nearest float into
// lanes 0 and 1, with 2 and 3 zero; lane 0.
GRZ_LANE F64x2 widen(F32x4 a) { return _mm_cvtps_pd(a); }
GRZ_LANE F32x4 narrow(F64x2 a) { return _mm_cvtpd_ps(a); }
GRZ_LANE double first(F64x2 a) { return _mm_cvtsd_f64(a); }

#undef GRZ_LANE

}  // namespace grizzlewick::lanes
