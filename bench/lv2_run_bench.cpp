// The LV2 plug-in's run beside the VST 2.4 module's record (Vst2Record, vst3_process_bench.cpp),
// the same effect with every stage on, block size 512: what the LV2 layer adds (reading nine
// control ports), without and with the host's changes (every control moved at the block's
// start, and PostGain in its middle, the host then running the block as two halves, as the
// record's benchmark does it).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/format_bench.h"
#include "plugin/lv2/descriptors.h"
#include "plugin/lv2/port_layout.h"
#include "plugin/parameters.h"

namespace grizzlewick {
namespace {

using namespace bench;

void Lv2Run(benchmark::State& st) {
    const bool withChanges = st.range(0) != 0;
    const LV2_Descriptor* d = lv2::pluginDescriptor();
    LV2_Handle h = d->instantiate(d, 44100.0, "", nullptr);
    float settings[kNumParams], nudged[kNumParams], controls[kNumParams];
    for (const ParameterInfo& p : kParameters) settings[p.index] = p.defaultValue;
    for (const auto& [index, value] : kEverythingOn) settings[index] = value;
    for (int i = 0; i < kNumParams; ++i) {
        nudged[i] = settings[i] + 1e-6f;  // a change that selects the same filter responses
        controls[i] = settings[i];
        d->connect_port(h, lv2::controlPort(i), &controls[i]);
    }
    Signal s;
    d->activate(h);
    const auto connect = [&](int offset) {
        d->connect_port(h, 0, s.l.data() + offset);
        d->connect_port(h, 1, s.r.data() + offset);
        d->connect_port(h, 2, s.outL.data() + offset);
        d->connect_port(h, 3, s.outR.data() + offset);
    };
    connect(0);
    bool odd = false;
    for (auto _ : st) {
        if (withChanges) {
            odd = !odd;
            for (int i = 0; i < kNumParams; ++i) controls[i] = odd ? nudged[i] : settings[i];
            connect(0);
            d->run(h, kBlock / 2);
            controls[kPostGain] = 0.6f;
            connect(kBlock / 2);
            d->run(h, kBlock / 2);
        } else {
            d->run(h, kBlock);
        }
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    perFrame(st);
    d->deactivate(h);
    d->cleanup(h);
}

BENCHMARK(Lv2Run)->ArgName("changes")->Arg(0)->Arg(1);

}  // namespace
}  // namespace grizzlewick
