// The effect's floating-point mode over a scope, from every host mode: subnormal numbers kept,
// rounding to nearest, and the thread's register given back exactly on every way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "dsp/float_mode.h"
#include "dsp/bits.h"
#include "tools/host_float_modes.h"

namespace grizzlewick::testing {
namespace {

// Arithmetic that the host modes would change: a subnormal operand and result, and a division
// whose rounding shows the direction (1/3 rounds up to nearest, down toward zero).
void expectTheEffectsMode(const char* host) {
    volatile float subnormal = floatOf(0x00012345u), third = 1.0f, three = 3.0f, half = 0.5f;
    EXPECT_EQ(floatBits(subnormal * half), 0x000091A2u) << host;     // an exact halving, not 0
    EXPECT_EQ(floatBits(subnormal + 0.0f), 0x00012345u) << host;    // read as itself, not 0
    EXPECT_EQ(floatBits(third / three), 0x3EAAAAABu) << host;        // to nearest
    EXPECT_EQ(floatBits(-third / three), 0xBEAAAAABu) << host;
}

TEST(ScopedFloatMode, ComputesInTheEffectsModeAndGivesTheRegisterBack) {
    for (const tools::HostFloatMode& mode : tools::hostFloatModes()) {
        const std::uint64_t own = floatmode::read();
        floatmode::write(mode.value);
        {
            const ScopedFloatMode scope;
            expectTheEffectsMode(mode.name);
            {
                const ScopedFloatMode nested;
                expectTheEffectsMode(mode.name);
            }
            expectTheEffectsMode(mode.name);  // the inner scope gave back the outer's mode
        }
        const std::uint64_t after = floatmode::read();
        floatmode::write(own);
        EXPECT_EQ(after, mode.value) << mode.name;
    }
}

// The exception flags the host had stay; those the effect raises do not reach the host.
TEST(ScopedFloatMode, KeepsTheHostsFlagsAndDropsItsOwn) {
    const std::uint64_t own = floatmode::read();
    volatile float one = 1.0f, three = 3.0f;
    floatmode::write(tools::hostFloatModes().front().value);
    volatile float inexact = one / three;  // raises the host's inexact flag
    (void)inexact;
    const std::uint64_t withFlag = floatmode::read();
    floatmode::write(tools::hostFloatModes().back().value);
    {
        const ScopedFloatMode scope;
        volatile float q = one / three;
        (void)q;
    }
    const std::uint64_t clean = floatmode::read();
    floatmode::write(withFlag);
    {
        const ScopedFloatMode scope;
        EXPECT_EQ(floatmode::read(), floatmode::defined(withFlag));
    }
    const std::uint64_t flagged = floatmode::read();
    floatmode::write(own);
    EXPECT_NE(withFlag, tools::hostFloatModes().front().value) << "the division raised a flag";
    EXPECT_EQ(clean, tools::hostFloatModes().back().value);
    EXPECT_EQ(flagged, withFlag);
}

TEST(ScopedFloatMode, GivesTheRegisterBackWhenAnExceptionLeavesTheScope) {
    const tools::HostFloatMode& mode = tools::hostFloatModes()[1];
    const std::uint64_t own = floatmode::read();
    floatmode::write(mode.value);
    try {
        const ScopedFloatMode scope;
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    const std::uint64_t after = floatmode::read();
    floatmode::write(own);
    EXPECT_EQ(after, mode.value);
}

}  // namespace
}  // namespace grizzlewick::testing
