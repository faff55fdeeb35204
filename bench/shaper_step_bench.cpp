// The shaper's step index: the table lookup against the straightforward log10 form, over the
// magnitudes a filtered, clipped programme signal produces (mostly below 0.6, with a tail of
// quiet samples and a few above the last step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/shaper_step.h"

namespace grizzlewick {
namespace {

std::vector<float> realisticMagnitudes() {
    std::vector<float> v(4096);
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float envelope = 0.05f + 0.6f * static_cast<float>(i % 1024) / 1024.0f;
        const float s = envelope * std::sin(0.0371f * static_cast<float>(i)) + noise(rng);
        v[i] = std::fabs(s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s));
    }
    return v;
}

template <int (*Step)(float)>
void stepOverBuffer(benchmark::State& state) {
    const std::vector<float> input = realisticMagnitudes();
    for (auto _ : state) {
        int sum = 0;
        for (float a : input) sum += Step(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(input.size()));
}

BENCHMARK_TEMPLATE(stepOverBuffer, shaperStep)->Name("ShaperStep/lookup");
BENCHMARK_TEMPLATE(stepOverBuffer, shaperStepReference)->Name("ShaperStep/reference");

}  // namespace
}  // namespace grizzlewick
