// The floating-point mode on x86 (i686 and x86-64): MXCSR, the SSE control and status
// register, which all of the effect's arithmetic obeys (every target computes in SSE2, never
// x87; tests/module/check_sse_only.sh checks the 32-bit DLL for that).
#include <xmmintrin.h>

#include "dsp/float_mode.h"

namespace grizzlewick::floatmode {
namespace {

constexpr std::uint32_t kFlags = 0x003F;  // bits 0-5: the sticky exception flags
// Every exception masked (bits 7-12), round to nearest (13-14 clear), flush-to-zero (15) and
// denormals-are-zero (6) off: the register's value at power-on.
constexpr std::uint32_t kEffectMode = 0x1F80;

}  // namespace

std::uint64_t read() { return _mm_getcsr(); }

void write(std::uint64_t value) { _mm_setcsr(static_cast<unsigned int>(value)); }

std::uint64_t defined(std::uint64_t value) { return (value & kFlags) | kEffectMode; }

}  // namespace grizzlewick::floatmode
