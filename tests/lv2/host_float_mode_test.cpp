// The LV2 plug-in driven from host threads in other floating-point modes: instantiated and run
// in the mode, its control ports moved between runs, it gives the output bits it gives a thread
// in the plain mode, and the thread's register back after every call.
#include <vector>

#include "tests/lv2/lv2_test_host.h"
#include "tests/support/host_float_mode.h"

namespace grizzlewick::testing {
namespace {

// Both channels of the trial, one after the other.
std::vector<float> renderInMode(const tools::HostFloatMode& mode, const ModeTrial& trial) {
    UridMap map;
    const LV2_Feature* features[] = {&map.asFeature, nullptr};
    std::unique_ptr<Lv2Instance> instance;
    callInMode(mode, [&] {
        instance = std::make_unique<Lv2Instance>(features);
        instance->descriptor->activate(instance->handle);
    });
    instance->connectControls();
    for (const auto& [index, value] : kModeTrialSettings) instance->controls[index] = value;
    const std::size_t n = trial.l.size();
    std::vector<float> out(2 * n);
    for (int b = 0; b < trial.blocks(); ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * ModeTrial::kBlock;
        if (const float cutoff = ModeTrial::cutoffAt(b); cutoff >= 0.0f) instance->controls[kPreCutoff] = cutoff;
        instance->connectAudio(&trial.l[at], &trial.r[at], &out[at], &out[n + at]);
        callInMode(mode, [&] { instance->run(ModeTrial::kBlock); });
    }
    callInMode(mode, [&] {
        instance->descriptor->deactivate(instance->handle);
        instance.reset();
    });
    return out;
}

TEST(HostFloatModes, ThePluginSoundsAlikeInEveryModeOfTheHostThread) { expectTheSameBitsInEveryMode(renderInMode); }

}  // namespace
}  // namespace grizzlewick::testing
