/*
 * Builds each channel in two passes, because the gain depends on the peak of the whole signal. The
 * first sums noise and sines in double precision and tracks the largest magnitude; the second
 * scales and narrows to float. Seed and sine phase depend on the channel number.
 */
#include "host/test_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace grizzlewick::host {

std::vector<std::vector<float>> makeTestSignal(int channels, std::size_t frames, double sampleRate) {
    constexpr double kPi = 3.14159265358979323846;
    const double kPeak = std::pow(10.0, -6.0 / 20.0);
    const double kFreqs[] = {110.0, 1000.0, 5500.0};
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels > 0 ? channels : 0));
    for (std::size_t c = 0; c < out.size(); ++c) {
        std::vector<double> x(frames);
        std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(c + 1);
        double maxAbs = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            seed = seed * 1664525u + 1013904223u;  // LCG: repeatable white noise
            // The shift leaves 24 bits, 0 to 16777215, which map to -0.5 up to just below 0.5.
            double v = 0.5 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
            for (double f : kFreqs)
                v += 0.3 * std::sin(2.0 * kPi * f * static_cast<double>(i) / sampleRate + static_cast<double>(c));
            x[i] = v;
            maxAbs = std::max(maxAbs, std::fabs(v));
        }
        out[c].resize(frames);
        // With no frames the peak stays 0, and the test avoids dividing by it.
        const double gain = maxAbs > 0.0 ? kPeak / maxAbs : 0.0;
        for (std::size_t i = 0; i < frames; ++i) out[c][i] = static_cast<float>(x[i] * gain);
    }
    return out;
}

}  // namespace grizzlewick::host
