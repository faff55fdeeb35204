// Cost of the audio path per stereo frame, block size 512, in six configurations. Each runs twice
// in the same program: through the effect's processReplacing (straightforward:0) and through the
// straightforward chain (straightforward:1: sample by sample, each filter tick as defined, the
// decimal logarithm for every shaped sample), set up from the same effect. The second is the
// yardstick: it shares no code with the audio path's faster forms, so a ratio between the two
// means the same before and after any change to them.
//
// On a shared machine, compare within one run:
//   taskset -c 3 grz_bench --benchmark_filter=Process --benchmark_repetitions=15
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "plugin/zorblin_straightforward.h"

namespace grizzlewick {
namespace {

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
    // Noise at -8 dBFS with two sines below it (440 Hz and 3 kHz at 44.1 kHz).
    void music(std::uint32_t seed) {
        noise(seed, 0.4f);
        for (int i = 0; i < kBlock; ++i) {
            const float t = static_cast<float>(i) / 44100.0f;
            const float sines = 0.3f * std::sin(2764.6015f * t) + 0.1f * std::sin(18849.556f * t);
            l[i] += sines;
            r[i] += 0.5f * sines;
        }
    }
    void through(Zorblin& fx) {
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {outL.data(), outR.data()};
        fx.processReplacing(in, out, kBlock);
    }
    void silence() {
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = 0.0f;
    }
    std::vector<float> l, r, outL, outR;
};

struct Setting {
    vst::int32 index;
    float value;
};

// Argument 0: the effect; 1: the straightforward chain with the effect's settings and state.
void run(benchmark::State& st, Zorblin& fx, Signal& s) {
    float* in[2] = {s.l.data(), s.r.data()};
    float* out[2] = {s.outL.data(), s.outR.data()};
    fx.processReplacing(in, out, kBlock);  // takes the coefficients: the chain copies them
    StraightforwardChain chain = straightforwardChainOf(fx);
    const bool straightforward = st.range(0) != 0;
    for (auto _ : st) {
        if (straightforward)
            chain.process(in, out, kBlock);
        else
            fx.processReplacing(in, out, kBlock);
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kBlock);
    st.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(st.iterations()) * kBlock,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void configured(benchmark::State& st, std::initializer_list<Setting> settings, std::uint32_t seed) {
    Zorblin fx(silentHost);
    for (const Setting& p : settings) fx.setParameter(p.index, p.value);
    Signal s;
    s.noise(seed, 0.8f);
    run(st, fx, s);
}

constexpr float kBandPass = 2.0f / 3;

void ProcessDefaults(benchmark::State& st) { configured(st, {}, 1); }

void ProcessShaperOff(benchmark::State& st) { configured(st, {{kShaperSw, 0.0f}}, 3); }

void ProcessPreOnly(benchmark::State& st) {
    configured(st, {{kPreFilterType, kBandPass}, {kWetDry, 0.5f}}, 5);
}

void ProcessPostOnly(benchmark::State& st) {
    configured(st, {{kPostFilterType, kBandPass}, {kWetDry, 0.5f}}, 6);
}

void ProcessEverythingOn(benchmark::State& st) {
    configured(st, {{kPreFilterType, kBandPass}, {kPostFilterType, kBandPass}, {kWetDry, 0.5f}}, 2);
}

// A loud burst, then long silence with both filters on: the states decay towards zero and must
// not slip into denormals (no change of the floating-point modes here).
void ProcessSilenceAfterBurst(benchmark::State& st) {
    Zorblin fx(silentHost);
    fx.setParameter(kPreFilterType, 1.0f / 3);
    fx.setParameter(kPostFilterType, 1.0f);
    Signal s;
    s.noise(4, 4.0f);
    float* in[2] = {s.l.data(), s.r.data()};
    float* out[2] = {s.outL.data(), s.outR.data()};
    for (int i = 0; i < 20; ++i) fx.processReplacing(in, out, kBlock);
    s.silence();
    for (int i = 0; i < 2000; ++i) fx.processReplacing(in, out, kBlock);  // ~23 s of decay
    run(st, fx, s);
}

// Everything on (both filters band-pass, shaper on, wet/dry 0.5) in four regimes of input: a
// signal of noise and sines; silence after a 1 s burst of it; the signal 200 dB down (x1e-20),
// where the filter states live among their guards; the signal x1e-39, subnormal floats. Each
// regime follows a 1 s burst of the signal and 2 s of itself, so that the filter states have
// settled where a host's long passage of it would leave them. The regimes should cost alike.
enum class Regime { kSignal, kSilence, kTiny, kSubnormal };

void ProcessRegime(benchmark::State& st, Regime regime) {
    Zorblin fx(silentHost);
    fx.setParameter(kPreFilterType, kBandPass);
    fx.setParameter(kPostFilterType, kBandPass);
    fx.setParameter(kWetDry, 0.5f);
    Signal burst;
    burst.music(8);
    Signal s = burst;
    const float scale = regime == Regime::kSignal ? 1.0f
                        : regime == Regime::kSilence ? 0.0f
                        : regime == Regime::kTiny    ? 1e-20f
                                                     : 1e-39f;
    for (int i = 0; i < kBlock; ++i) {
        s.l[i] *= scale;
        s.r[i] *= scale;
    }
    constexpr int kBlocksPerSecond = 44100 / kBlock;
    for (int i = 0; i < kBlocksPerSecond; ++i) burst.through(fx);
    for (int i = 0; i < 2 * kBlocksPerSecond; ++i) s.through(fx);
    run(st, fx, s);
}

BENCHMARK(ProcessDefaults)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK(ProcessShaperOff)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK(ProcessPreOnly)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK(ProcessPostOnly)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK(ProcessEverythingOn)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK(ProcessSilenceAfterBurst)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ProcessRegime, signal, Regime::kSignal)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ProcessRegime, silence, Regime::kSilence)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ProcessRegime, tiny, Regime::kTiny)->ArgName("straightforward")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ProcessRegime, subnormal, Regime::kSubnormal)->ArgName("straightforward")->Arg(0)->Arg(1);

}  // namespace
}  // namespace grizzlewick
