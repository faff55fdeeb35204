// Peak and RMS of a stream of samples, and their text in dBFS.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace grizzlewick::host {

struct LevelMeter {
    double peak = 0.0;
    double sumSquares = 0.0;
    std::int64_t samples = 0;
    std::int64_t nans = 0;  // counted, left out of peak and RMS

    // Audio loop; never allocates.
    void add(const float* x, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const double v = x[i];
            if (std::isnan(v)) {
                ++nans;
                continue;
            }
            if (std::fabs(v) > peak) peak = std::fabs(v);
            sumSquares += v * v;
        }
        samples += static_cast<std::int64_t>(n);
    }
    double rms() const { return samples > 0 ? std::sqrt(sumSquares / static_cast<double>(samples)) : 0.0; }
};

// "-6.02 dBFS"; "-inf dBFS" for silence.
std::string dbfs(double linear);

}  // namespace grizzlewick::host
