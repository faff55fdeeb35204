// Gain and clip over runs: worked values, and the four-at-a-time loop against the one-sample
// form at every position of a run and for every remainder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/clip_run.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ClipRun, WorkedValues) {
    struct Case {
        float in, gain, out;
    } cases[] = {
        {0.5f, 1.0f, 0.5f},   {1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, -1.0f},
        {1.5f, 1.0f, 1.0f},   {-1.5f, 1.0f, -1.0f}, {0.6f, 2.0f, 1.0f},
        {kInf, 1.0f, 1.0f},   {-kInf, 1.0f, -1.0f}, {kNaN, 1.0f, 0.0f},
        {kInf, 0.0f, 0.0f},   // inf * 0 is NaN: silence
        {-0.0f, 1.0f, -0.0f}, {1e-40f, 1.0f, 1e-40f},
    };
    for (const Case& c : cases) {
        for (int n : {1, 4, 7}) {  // the one-sample tail and the vector loop
            std::vector<float> in(n, c.in), out(n, 123.0f);
            gainClipRun(in.data(), c.gain, out.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(floatBits(out[i]), floatBits(c.out)) << c.in << " * " << c.gain << ", n " << n;
        }
    }
}

TEST(ClipRun, FourAtATimeMatchesOneSample) {
    const float values[] = {0.0f, -0.0f, 0.25f, -0.999f, 1.0f, -1.0f, std::nextafter(1.0f, 2.0f),
                            -std::nextafter(1.0f, 2.0f), 3e38f, -kInf, kNaN, -kNaN, 1e-45f};
    constexpr int kCount = sizeof values / sizeof values[0];
    for (int n = 0; n < 2 * kCount; ++n) {
        std::vector<float> in(n), out(n);
        for (int i = 0; i < n; ++i) in[i] = values[(i * 5 + n) % kCount];
        for (float gain : {1.0f, 0.7071068f, 2.828427f}) {
            gainClipRun(in.data(), gain, out.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(floatBits(out[i]), floatBits(clipSample(gain * in[i]))) << "n " << n << " at " << i;
        }
    }
}

}  // namespace
}  // namespace grizzlewick::testing
