// Calls into the effect from a host thread in another floating-point mode
// (tools/host_float_modes.h), and an input that shows what a mode would change: for the tests
// that every format sounds the same whatever its host thread's mode.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/float_mode.h"
#include "plugin/parameters.h"
#include "dsp/bits.h"
#include "tools/host_float_modes.h"

namespace grizzlewick::testing {

// Runs call() with the thread's register at mode.value (flags clear), then gives the thread its
// own back; the call must have left the register exactly as it found it, flags included.
template <typename Call>
void callInMode(const tools::HostFloatMode& mode, Call call) {
    const std::uint64_t own = floatmode::read();
    floatmode::write(mode.value);
    call();
    const std::uint64_t after = floatmode::read();
    floatmode::write(own);
    EXPECT_EQ(after, mode.value) << "the register after a call in mode " << mode.name;
}

// Every stage on: both filters band-pass, the shaper, half wet; the pre gain raised.
inline const std::pair<std::int32_t, float> kModeTrialSettings[] = {
    {kPreFilterType, 2.0f / 3}, {kPostFilterType, 2.0f / 3}, {kWetDry, 0.5f}, {kPreGain, 0.6f}};

// A trial in blocks of kBlock frames: 1 s of noise, 3 s of silence in which the filter states
// decay into their guards, 1 s of the noise 200 dB down, 1 s of it as subnormal floats. Every
// 40th block moves the pre-filter's cutoff (cutoffAt), so that coefficients are computed too.
struct ModeTrial {
    static constexpr int kBlock = 512;
    static constexpr int kBlocksPerSecond = 44100 / kBlock;

    ModeTrial() {
        std::uint32_t seed = 99;
        for (int second = 0; second < 6; ++second) {
            const float scale = second == 0 ? 1.0f : second < 4 ? 0.0f : second == 4 ? 1e-10f : 1e-39f;
            for (int i = 0; i < kBlocksPerSecond * kBlock; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const float x = static_cast<float>(static_cast<std::int32_t>(seed)) * (0.9f / 2147483648.0f);
                l.push_back(x * scale * (second == 4 ? 1e-10f : 1.0f));  // 1e-20 in two exact steps
                r.push_back(-0.6f * l.back());
            }
        }
    }
    int blocks() const { return static_cast<int>(l.size()) / kBlock; }
    // The pre cutoff to set before block b, or a negative value for none.
    static float cutoffAt(int b) { return b % 40 == 20 ? static_cast<float>(b % 7) / 6.0f : -1.0f; }

    std::vector<float> l, r;
};

// The outputs of one mode against those of the plain mode, bit for bit.
inline void expectSameBits(const std::vector<float>& got, const std::vector<float>& want, const char* mode) {
    ASSERT_EQ(got.size(), want.size()) << mode;
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(floatBits(got[i]), floatBits(want[i])) << "mode " << mode << ", sample " << i;
}

// render(mode, trial), the output of a fresh instance driven in that mode, is the same in every
// mode as in the plain one.
template <typename Render>
void expectTheSameBitsInEveryMode(Render render) {
    const ModeTrial trial;
    const std::vector<float> want = render(tools::hostFloatModes().front(), trial);
    for (const tools::HostFloatMode& mode : tools::hostFloatModes())
        ASSERT_NO_FATAL_FAILURE(expectSameBits(render(mode, trial), want, mode.name));
}

}  // namespace grizzlewick::testing
