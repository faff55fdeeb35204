// The floating-point mode on aarch64: FPCR, the control register, which all of the effect's
// arithmetic obeys (scalar and Advanced SIMD alike), and FPSR, where the sticky exception
// flags live, together as one value: FPCR in the low 32 bits, FPSR in the high 32.
#include <cstdint>

#include "dsp/float_mode.h"

namespace grizzlewick::floatmode {
namespace {

// The FPCR bits that make the mode, all clear in the effect's: rounding (RMode, bits 22-23:
// 0 is to nearest), flush-to-zero (FZ, 24), default NaN (DN, 25: a NaN operand's payload goes
// on, as on x86), the exception traps (8-12, 15) and the alternate behaviours of newer cores
// (FIZ, AH and NEP, bits 0-2: flushing inputs, x86-like NaN and denormal handling). Linux
// starts every thread with all of them clear. The rest (half-precision controls) stays.
constexpr std::uint64_t kModeBits = 0x3C00000u | 0x9F00u | 0x7u;

}  // namespace

std::uint64_t read() {
    std::uint64_t fpcr, fpsr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    __asm__ volatile("mrs %0, fpsr" : "=r"(fpsr));
    return (fpcr & 0xFFFFFFFFu) | (fpsr << 32);
}

// FPCR only where it changes: on some cores a write of it waits for every operation in flight.
// The clobber keeps the compiler's memory accesses on their side of each write.
void write(std::uint64_t value) {
    const std::uint64_t fpcr = value & 0xFFFFFFFFu, fpsr = value >> 32;
    std::uint64_t now;
    __asm__ volatile("mrs %0, fpcr" : "=r"(now));
    if (now != fpcr) __asm__ volatile("msr fpcr, %0" : : "r"(fpcr) : "memory");
    __asm__ volatile("msr fpsr, %0" : : "r"(fpsr) : "memory");
}

std::uint64_t defined(std::uint64_t value) { return value & ~kModeBits; }

}  // namespace grizzlewick::floatmode
