// Cost of the audio path per stereo frame, block size 512, in four configurations.
// Each configuration runs twice: with the step lookup the effect uses, and with the
// straightforward step index (two logarithms per frame), so the two can be compared.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/shaper_step.h"
#include "plugin/zorblin_process_block.h"

namespace {

using grizzlewick::Zorblin;

vst::intptr VSTCALLBACK silentHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr,
                                   void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

constexpr int kBlock = 512;

struct Signal {
    Signal() : l(kBlock), r(kBlock), outL(kBlock), outR(kBlock) {}
    void noise(std::uint32_t seed, float amplitude) {
        for (int i = 0; i < kBlock; ++i) {
            seed = seed * 1664525u + 1013904223u;
            l[i] = static_cast<float>(static_cast<std::int32_t>(seed)) * (amplitude / 2147483648.0f);
            r[i] = -0.7f * l[i];
        }
    }
    void silence() {
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = 0.0f;
    }
    std::vector<float> l, r, outL, outR;
};

void run(benchmark::State& st, Zorblin& fx, Signal& s) {
    float* in[2] = {s.l.data(), s.r.data()};
    float* out[2] = {s.outL.data(), s.outR.data()};
    const bool reference = st.range(0) != 0;
    for (auto _ : st) {
        if (reference)
            fx.processBlock<true>(in, out, kBlock);
        else
            fx.processBlock<false>(in, out, kBlock);
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kBlock);
    st.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(st.iterations()) * kBlock,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Defaults(benchmark::State& st) {
    Zorblin fx(silentHost);
    Signal s;
    s.noise(1, 0.8f);
    run(st, fx, s);
}

void EverythingOn(benchmark::State& st) {
    Zorblin fx(silentHost);
    fx.setParameter(grizzlewick::kPreFilterType, 2.0f / 3);
    fx.setParameter(grizzlewick::kPostFilterType, 2.0f / 3);
    fx.setParameter(grizzlewick::kWetDry, 0.5f);
    Signal s;
    s.noise(2, 0.8f);
    run(st, fx, s);
}

void ShaperAndFiltersOff(benchmark::State& st) {
    Zorblin fx(silentHost);
    fx.setParameter(grizzlewick::kShaperSw, 0.0f);
    Signal s;
    s.noise(3, 0.8f);
    run(st, fx, s);
}

// A loud burst, then long silence with both filters on: the states decay towards zero and must
// not slip into denormals (no change of the floating-point modes here).
void SilenceAfterBurst(benchmark::State& st) {
    Zorblin fx(silentHost);
    fx.setParameter(grizzlewick::kPreFilterType, 1.0f / 3);
    fx.setParameter(grizzlewick::kPostFilterType, 1.0f);
    Signal s;
    s.noise(4, 4.0f);
    float* in[2] = {s.l.data(), s.r.data()};
    float* out[2] = {s.outL.data(), s.outR.data()};
    for (int i = 0; i < 20; ++i) fx.processReplacing(in, out, kBlock);
    s.silence();
    for (int i = 0; i < 2000; ++i) fx.processReplacing(in, out, kBlock);  // ~23 s of decay
    run(st, fx, s);
}

// Argument 0: the lookup; 1: the straightforward step index.
BENCHMARK(Defaults)->ArgName("reference")->Arg(0)->Arg(1);
BENCHMARK(EverythingOn)->ArgName("reference")->Arg(0)->Arg(1);
BENCHMARK(ShaperAndFiltersOff)->ArgName("reference")->Arg(0)->Arg(1);
BENCHMARK(SilenceAfterBurst)->ArgName("reference")->Arg(0)->Arg(1);

}  // namespace
