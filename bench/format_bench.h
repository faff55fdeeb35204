// What the format layers' benchmarks share: the settings of their VST 2.4 baseline (every stage
// on), the input block and the per-frame figure; the baseline's host is tools::quietHost.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "plugin/parameters.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick::bench {

constexpr int kBlock = 512;
const std::pair<vst::int32, float> kEverythingOn[] = {
    {kPreFilterType, 2.0f / 3}, {kPostFilterType, 1.0f / 3}, {kWetDry, 0.5f}};

// One block of deterministic noise at -2 dBFS, the right channel a scaled mirror of the left.
struct Signal {
    Signal() : l(kBlock), r(kBlock), outL(kBlock), outR(kBlock) {
        std::uint32_t seed = 7;
        for (int i = 0; i < kBlock; ++i) {
            seed = seed * 1664525u + 1013904223u;
            l[i] = static_cast<float>(static_cast<std::int32_t>(seed)) * (0.8f / 2147483648.0f);
            r[i] = -0.7f * l[i];
        }
    }
    std::vector<float> l, r, outL, outR;
};

inline void perFrame(benchmark::State& st) {
    st.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(st.iterations()) * kBlock,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace grizzlewick::bench
