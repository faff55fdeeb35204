// The VST 3 component driven from host threads in other floating-point modes: made, set up and
// run in the mode, the settings arriving as the host's parameter changes (a cutoff in the
// middle of its block, values between two floats), it gives the output bits it gives a thread in the plain mode, and the
// thread's register back after every call.
#include <vector>

#include "plugin/vst3/factory.h"
#include "plugin/vst3/vst3_identity.h"
#include "tests/support/host_float_mode.h"
#include "tests/vst3/host_objects.h"

namespace grizzlewick::testing {
namespace {

// Both channels of the trial, one after the other.
std::vector<float> renderInMode(const tools::HostFloatMode& mode, const ModeTrial& trial) {
    IPluginFactory3* factory = vst3::Factory::instance();
    void* made = nullptr;
    callInMode(mode, [&] { factory->createInstance(vst3::kClassId.data(), IComponent::iid.data(), &made); });
    auto* component = static_cast<IComponent*>(made);
    component->queryInterface(IAudioProcessor::iid.data(), &made);
    auto* processor = static_cast<IAudioProcessor*>(made);
    HostContext context;
    ProcessSetup setup{kRealtime, kSample32, ModeTrial::kBlock, 44100.0};
    callInMode(mode, [&] {
        component->initialize(&context);
        processor->setupProcessing(setup);
        component->setActive(1);
    });
    const std::size_t n = trial.l.size();
    std::vector<float> l = trial.l, r = trial.r, out(2 * n);
    for (int b = 0; b < trial.blocks(); ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * ModeTrial::kBlock;
        // Values a float cannot hold: the component rounds them to floats in the effect's mode.
        ParameterChanges changes;
        if (b == 0)
            for (const auto& [index, value] : kModeTrialSettings) changes.add(static_cast<ParamID>(index), 0, value + 1e-9);
        if (const float cutoff = ModeTrial::cutoffAt(b); cutoff >= 0.0f) changes.add(kPreCutoff, 100, cutoff + 1e-9);
        callInMode(mode, [&] {
            processStereo(*processor, &l[at], &r[at], &out[at], &out[n + at], ModeTrial::kBlock, &changes);
        });
    }
    callInMode(mode, [&] {
        component->setActive(0);
        component->terminate();
    });
    processor->release();
    component->release();
    factory->release();
    return out;
}

TEST(HostFloatModes, TheComponentSoundsAlikeInEveryModeOfTheHostThread) { expectTheSameBitsInEveryMode(renderInMode); }

}  // namespace
}  // namespace grizzlewick::testing
