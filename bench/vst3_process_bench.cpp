// The VST 3 component's processing beside the VST 2.4 module's record (Vst2Record, the baseline
// of both format layers), the same effect with every stage on, block size 512: what the format
// layer adds, without and with the host's parameter changes (one per parameter at the block's
// start, and one in its middle, which splits the block).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/format_bench.h"
#include "plugin/parameters.h"
#include "plugin/vst3/factory.h"
#include "plugin/vst3/vst3_identity.h"
#include "plugin/zorblin_edit.h"
#include "tests/vst3/host_objects.h"
#include "tools/quiet_host.h"

namespace grizzlewick {
namespace {

using namespace bench;
using tools::quietHost;
using namespace vst3;

// The parameter changes a host sends with every block: each parameter at 0, PostGain at 256.
void fillChanges(testing::ParameterChanges& changes) {
    for (const grizzlewick::ParameterInfo& p : kParameters) changes.add(static_cast<ParamID>(p.index), 0, p.defaultValue);
    for (const auto& [index, value] : kEverythingOn) changes.add(static_cast<ParamID>(index), 0, value);
    changes.add(kPostGain, kBlock / 2, 0.6);
}

void Vst2Record(benchmark::State& st) {
    const bool withChanges = st.range(0) != 0;
    vst::AudioEffect* effect = createEffectInstance(quietHost);
    vst::AEffect* e = effect->getAeffect();
    for (const auto& [index, value] : kEverythingOn) e->setParameter(e, index, value);
    Signal s;
    for (auto _ : st) {
        float* in[2] = {s.l.data(), s.r.data()};
        float* out[2] = {s.outL.data(), s.outR.data()};
        if (withChanges) {
            for (const grizzlewick::ParameterInfo& p : kParameters) e->setParameter(e, p.index, p.defaultValue);
            for (const auto& [index, value] : kEverythingOn) e->setParameter(e, index, value);
            e->processReplacing(e, in, out, kBlock / 2);
            e->setParameter(e, kPostGain, 0.6f);
            float* in2[2] = {s.l.data() + kBlock / 2, s.r.data() + kBlock / 2};
            float* out2[2] = {s.outL.data() + kBlock / 2, s.outR.data() + kBlock / 2};
            e->processReplacing(e, in2, out2, kBlock / 2);
        } else {
            e->processReplacing(e, in, out, kBlock);
        }
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    perFrame(st);
}

void Vst3Component(benchmark::State& st) {
    const bool withChanges = st.range(0) != 0;
    IPluginFactory3* factory = Factory::instance();
    void* made = nullptr;
    factory->createInstance(kClassId.data(), IAudioProcessor::iid.data(), &made);
    auto* processor = static_cast<IAudioProcessor*>(made);
    testing::ParameterChanges start, changes;
    for (const auto& [index, value] : kEverythingOn) start.add(static_cast<ParamID>(index), 0, value);
    fillChanges(changes);
    Signal s;
    const auto process = [&](IParameterChanges* with) {
        return testing::processStereo(*processor, s.l.data(), s.r.data(), s.outL.data(), s.outR.data(), kBlock, with);
    };
    process(&start);
    for (auto _ : st) {
        process(withChanges ? &changes : nullptr);
        benchmark::DoNotOptimize(s.outL.data());
        benchmark::ClobberMemory();
    }
    processor->release();
    factory->release();
    perFrame(st);
}

BENCHMARK(Vst2Record)->ArgName("changes")->Arg(0)->Arg(1);
BENCHMARK(Vst3Component)->ArgName("changes")->Arg(0)->Arg(1);

}  // namespace
}  // namespace grizzlewick
