// The floating-point mode the effect computes in, whatever mode the calling thread is in: IEEE
// single and double arithmetic rounding to nearest, subnormal numbers kept as they are (neither
// flushed to zero nor read as zero), no exception trapped. Hosts differ here (some run their
// process threads with flush-to-zero and denormals-are-zero set); the effect's bits must not.
//
// The control register itself is the processor family's: float_mode_<family>.cpp reads and
// writes it and says which of its bits make the mode (the build picks the file).
#pragma once

#include <cstdint>

namespace grizzlewick {

namespace floatmode {

// The calling thread's floating-point control register, widened to 64 bits.
std::uint64_t read();
void write(std::uint64_t value);
// The register value `value` with the effect's mode in place of the thread's: the status bits
// (exception flags) as they were.
std::uint64_t defined(std::uint64_t value);

}  // namespace floatmode

// The effect's mode for the length of a scope; on every way out the thread gets its register
// back exactly as it was (mode and flags). Nests. Any thread; never allocates or locks.
class ScopedFloatMode {
public:
    ScopedFloatMode() : saved(floatmode::read()) {
        const std::uint64_t mode = floatmode::defined(saved);
        if (mode != saved) floatmode::write(mode);
    }
    ~ScopedFloatMode() { floatmode::write(saved); }
    ScopedFloatMode(const ScopedFloatMode&) = delete;
    ScopedFloatMode& operator=(const ScopedFloatMode&) = delete;

private:
    const std::uint64_t saved;
};

}  // namespace grizzlewick
