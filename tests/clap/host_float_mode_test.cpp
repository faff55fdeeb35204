// The CLAP plug-in driven from host threads in other floating-point modes: made, activated
// and run in the mode, the settings arriving as the host's value events (a cutoff in the
// middle of its block, values between two floats, a filter type as its step) and a MIDI
// controller, it gives the output bits it gives a thread in the plain mode, and the thread's
// register back after every call.
#include <vector>

#include "plugin/clap/factory.h"
#include "tests/clap/instance.h"
#include "tests/support/host_float_mode.h"

namespace grizzlewick::testing {
namespace {

// Both channels of the trial, one after the other.
std::vector<float> renderInMode(const tools::HostFloatMode& mode, const ModeTrial& trial) {
    std::unique_ptr<Instance> fx;
    callInMode(mode, [&] {
        fx = std::make_unique<Instance>(&clap::pluginFactory());
        fx->activate(44100.0, ModeTrial::kBlock);
        fx->start();
    });
    const std::size_t n = trial.l.size();
    std::vector<float> l = trial.l, r = trial.r, out(2 * n);
    for (int b = 0; b < trial.blocks(); ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * ModeTrial::kBlock;
        // Values a float cannot hold: the plug-in rounds them to floats in the effect's mode.
        EventList events;
        if (b == 0) {
            for (const auto& [index, value] : kModeTrialSettings) {
                const bool type = index == kPreFilterType || index == kPostFilterType;
                events.param(0, static_cast<Id>(index), (type ? value * 3.0 : value) + 1e-9);
            }
            events.midi(0, 0xB0, 71, 33);  // the pan, from a controller
        }
        if (const float cutoff = ModeTrial::cutoffAt(b); cutoff >= 0.0f) events.param(100, kPreCutoff, cutoff + 1e-9);
        callInMode(mode, [&] { fx->process(&l[at], &r[at], &out[at], &out[n + at], ModeTrial::kBlock, &events); });
    }
    callInMode(mode, [&] { fx.reset(); });
    return out;
}

TEST(HostFloatModes, TheClapPluginSoundsAlikeInEveryModeOfTheHostThread) { expectTheSameBitsInEveryMode(renderInMode); }

}  // namespace
}  // namespace grizzlewick::testing
