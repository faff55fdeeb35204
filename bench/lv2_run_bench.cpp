// The LV2 plug-in's run beside the VST 2.4 record's processReplacing, on the same effect with
// the same input and settings: what the LV2 layer adds per block (reading nine control ports).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "plugin/identity.h"
#include "plugin/lv2/descriptors.h"
#include "plugin/lv2/port_layout.h"
#include "plugin/parameters.h"
#include "plugin/zorblin_edit.h"

namespace {

vst::intptr VSTCALLBACK silentHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// Every stage switched on; the defaults leave both filters off.
const float kBusy[grizzlewick::kNumParams] = {0.8f, 0.3f, 0.7f, 1.0f, 0.6f, 2 / 3.0f, 0.7f, 1 / 3.0f, 0.8f};

struct Stereo {
    explicit Stereo(int frames) : l(frames), r(frames), outL(frames), outR(frames) {
        std::uint32_t seed = 1;
        for (int i = 0; i < frames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            l[i] = static_cast<float>(static_cast<std::int32_t>(seed)) * (0.8f / 2147483648.0f);
            r[i] = -0.7f * l[i];
        }
    }
    std::vector<float> l, r, outL, outR;
};

void perFrame(benchmark::State& st, int frames) {
    st.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(st.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// range(0): block size; range(1): 1 for every stage on, 0 for the defaults.
void VstProcessReplacing(benchmark::State& st) {
    const int frames = static_cast<int>(st.range(0));
    vst::AudioEffect* effect = grizzlewick::createEffectInstance(silentHost);
    vst::AEffect* record = effect->getAeffect();
    if (st.range(1))
        for (int i = 0; i < grizzlewick::kNumParams; ++i) record->setParameter(record, i, kBusy[i]);
    Stereo s(frames);
    float* in[2] = {s.l.data(), s.r.data()};
    float* out[2] = {s.outL.data(), s.outR.data()};
    for (auto _ : st) {
        record->processReplacing(record, in, out, frames);
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    perFrame(st, frames);
    record->dispatcher(record, vst::effClose, 0, 0, nullptr, 0.0f);
}

void Lv2Run(benchmark::State& st) {
    const int frames = static_cast<int>(st.range(0));
    const LV2_Descriptor* d = grizzlewick::lv2::pluginDescriptor();
    LV2_Handle h = d->instantiate(d, 44100.0, "", nullptr);
    float controls[grizzlewick::kNumParams];
    for (int i = 0; i < grizzlewick::kNumParams; ++i) {
        controls[i] = st.range(1) ? kBusy[i] : grizzlewick::kParameters[i].defaultValue;
        d->connect_port(h, grizzlewick::lv2::controlPort(i), &controls[i]);
    }
    Stereo s(frames);
    d->connect_port(h, 0, s.l.data());
    d->connect_port(h, 1, s.r.data());
    d->connect_port(h, 2, s.outL.data());
    d->connect_port(h, 3, s.outR.data());
    d->activate(h);
    for (auto _ : st) {
        d->run(h, static_cast<std::uint32_t>(frames));
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    perFrame(st, frames);
    d->deactivate(h);
    d->cleanup(h);
}

BENCHMARK(VstProcessReplacing)->ArgsProduct({{64, 512}, {0, 1}});
BENCHMARK(Lv2Run)->ArgsProduct({{64, 512}, {0, 1}});

}  // namespace
