// The lane operations of dsp/lanes.h in aarch64's Advanced SIMD, each with the result the SSE2
// form gives, to the bit. Where an instruction of its own differs, the SSE2 result is built:
// fmin and fmax return NaN for a NaN operand and -0 for either zero, so min and max are a
// compare and a select; there is no movemask, so signBits gathers the top bits. Arithmetic and
// conversions round as the FPCR says (round to nearest, no flush to zero, as Linux starts every
// thread), like SSE2 under its default MXCSR. Include dsp/lanes.h, not this file.
#pragma once

#include <arm_neon.h>

#include <cstdint>

namespace grizzlewick::lanes {

using F32x4 = float32x4_t;
using F64x2 = float64x2_t;
using I32x4 = int32x4_t;

#define GRZ_LANE [[gnu::always_inline]] inline

// The vector registers the compiler has for lanes.
inline constexpr int kVectorRegisters = 32;

namespace neon {
GRZ_LANE uint32x4_t u(F32x4 a) { return vreinterpretq_u32_f32(a); }
GRZ_LANE F32x4 f(uint32x4_t a) { return vreinterpretq_f32_u32(a); }
}  // namespace neon

// Memory. Rows of bits (constants, table rows) load as bytes, which may alias anything.
GRZ_LANE F32x4 load(const float* p) { return vld1q_f32(p); }
GRZ_LANE F32x4 loadAligned(const float* p) { return vld1q_f32(p); }
GRZ_LANE void store(float* p, F32x4 v) { vst1q_f32(p, v); }
GRZ_LANE void storeAligned(float* p, F32x4 v) { vst1q_f32(p, v); }
GRZ_LANE void storeAligned(std::uint32_t* p, I32x4 v) { vst1q_u32(p, vreinterpretq_u32_s32(v)); }
GRZ_LANE F32x4 loadRow(const void* p) { return vreinterpretq_f32_u8(vld1q_u8(static_cast<const std::uint8_t*>(p))); }
GRZ_LANE F32x4 loadRowAligned(const void* p) { return loadRow(p); }

// Making lanes: every lane x; (l, r, 0, 0); all zero.
GRZ_LANE F32x4 splat4(float x) { return vdupq_n_f32(x); }
GRZ_LANE F32x4 pair(float l, float r) { return vcombine_f32(vset_lane_f32(r, vdup_n_f32(l), 1), vdup_n_f32(0.0f)); }
GRZ_LANE F32x4 zero4() { return vdupq_n_f32(0.0f); }
GRZ_LANE F64x2 splat2(double x) { return vdupq_n_f64(x); }
GRZ_LANE F64x2 zero2() { return vdupq_n_f64(0.0); }

// IEEE arithmetic, rounded to nearest; a NaN operand's NaN goes on (the first one's if both
// are quiet). A NaN made from numbers (0 * inf) is positive here and negative on x86, as in
// scalar code: the audio path makes one only from a parameter value that is not finite.
GRZ_LANE F32x4 add(F32x4 a, F32x4 b) { return vaddq_f32(a, b); }
GRZ_LANE F32x4 sub(F32x4 a, F32x4 b) { return vsubq_f32(a, b); }
GRZ_LANE F32x4 mul(F32x4 a, F32x4 b) { return vmulq_f32(a, b); }
GRZ_LANE F64x2 add(F64x2 a, F64x2 b) { return vaddq_f64(a, b); }
GRZ_LANE F64x2 sub(F64x2 a, F64x2 b) { return vsubq_f64(a, b); }
GRZ_LANE F64x2 mul(F64x2 a, F64x2 b) { return vmulq_f64(a, b); }

// Selects, lane by lane: a < b ? a : b and a > b ? a : b (so b where either is NaN, and b
// for +0 against -0).
GRZ_LANE F32x4 min(F32x4 a, F32x4 b) { return vbslq_f32(vcltq_f32(a, b), a, b); }
GRZ_LANE F32x4 max(F32x4 a, F32x4 b) { return vbslq_f32(vcgtq_f32(a, b), a, b); }

// Compares, lane by lane, to masks; every compare with a NaN is false but notEqual's.
GRZ_LANE F32x4 less(F32x4 a, F32x4 b) { return neon::f(vcltq_f32(a, b)); }
GRZ_LANE F32x4 greater(F32x4 a, F32x4 b) { return neon::f(vcgtq_f32(a, b)); }
GRZ_LANE F32x4 notEqual(F32x4 a, F32x4 b) { return neon::f(vmvnq_u32(vceqq_f32(a, b))); }
GRZ_LANE F32x4 isNumber(F32x4 a) { return neon::f(vceqq_f32(a, a)); }  // not NaN
GRZ_LANE F32x4 sameBits(F32x4 a, F32x4 b) { return neon::f(vceqq_u32(neon::u(a), neon::u(b))); }
GRZ_LANE I32x4 less(I32x4 a, I32x4 b) { return vreinterpretq_s32_u32(vcltq_s32(a, b)); }  // signed

// Bits.
GRZ_LANE F32x4 bitAnd(F32x4 a, F32x4 b) { return neon::f(vandq_u32(neon::u(a), neon::u(b))); }
GRZ_LANE F32x4 bitOr(F32x4 a, F32x4 b) { return neon::f(vorrq_u32(neon::u(a), neon::u(b))); }
GRZ_LANE F32x4 bitXor(F32x4 a, F32x4 b) { return neon::f(veorq_u32(neon::u(a), neon::u(b))); }
// Bit i of the result is lane i's top bit (a mask's lane: set or not).
GRZ_LANE int signBits(F32x4 a) {
    const int32x4_t position = {0, 1, 2, 3};
    return static_cast<int>(vaddvq_u32(vshlq_u32(vshrq_n_u32(neon::u(a), 31), position)));
}
GRZ_LANE I32x4 asInts(F32x4 a) { return vreinterpretq_s32_f32(a); }
GRZ_LANE F32x4 asFloats(I32x4 a) { return vreinterpretq_f32_s32(a); }
GRZ_LANE I32x4 sub(I32x4 a, I32x4 b) {  // wraps
    return vreinterpretq_s32_u32(vsubq_u32(vreinterpretq_u32_s32(a), vreinterpretq_u32_s32(b)));
}
template <int kBits>
GRZ_LANE I32x4 shiftRight(I32x4 a) {  // zeros shifted in
    return vreinterpretq_s32_u32(vshrq_n_u32(vreinterpretq_u32_s32(a), kBits));
}

// Lanes rearranged.
GRZ_LANE F32x4 interleaveLow(F32x4 a, F32x4 b) { return vzip1q_f32(a, b); }   // a0 b0 a1 b1
GRZ_LANE F32x4 interleaveHigh(F32x4 a, F32x4 b) { return vzip2q_f32(a, b); }  // a2 b2 a3 b3
GRZ_LANE F32x4 lowHalves(F32x4 a, F32x4 b) { return vcombine_f32(vget_low_f32(a), vget_low_f32(b)); }     // a0 a1 b0 b1
GRZ_LANE F32x4 highHalves(F32x4 a, F32x4 b) { return vcombine_f32(vget_high_f32(a), vget_high_f32(b)); }  // a2 a3 b2 b3
GRZ_LANE F32x4 evenLanes(F32x4 a, F32x4 b) { return vuzp1q_f32(a, b); }  // a0 a2 b0 b2
GRZ_LANE F32x4 oddLanes(F32x4 a, F32x4 b) { return vuzp2q_f32(a, b); }   // a1 a3 b1 b3

// Between widths: lanes 0 and 1 exactly to double; two doubles rounded to nearest float into
// lanes 0 and 1, with 2 and 3 zero; lane 0.
GRZ_LANE F64x2 widen(F32x4 a) { return vcvt_f64_f32(vget_low_f32(a)); }
GRZ_LANE F32x4 narrow(F64x2 a) { return vcombine_f32(vcvt_f32_f64(a), vdup_n_f32(0.0f)); }
GRZ_LANE double first(F64x2 a) { return vgetq_lane_f64(a, 0); }

#undef GRZ_LANE

}  // namespace grizzlewick::lanes
