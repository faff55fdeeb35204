// The VST 2.4 record driven from host threads in other floating-point modes (flush-to-zero with
// denormals-are-zero, other roundings): created, set, sent MIDI and run in that mode, it gives
// the output bits it gives a thread in the plain mode, and the thread's register back after
// every call.
#include <vector>

#include "plugin/zorblin_edit.h"
#include "tests/support/host_float_mode.h"
#include "tests/support/recording_host.h"
#include "tools/control_change.h"

namespace grizzlewick::testing {
namespace {

void sendController(vst::AEffect* e, int controller, int value) {
    tools::ControlChange change(0xB0, static_cast<unsigned char>(controller), static_cast<unsigned char>(value));
    e->dispatcher(e, vst::effProcessEvents, 0, 0, &change.list, 0.0f);
}

// Both channels of the trial, one after the other.
std::vector<float> renderInMode(const tools::HostFloatMode& mode, const ModeTrial& trial) {
    RecordingHost host;
    vst::AEffect* e = nullptr;
    callInMode(mode, [&] { e = createEffectInstance(&RecordingHost::callback)->getAeffect(); });
    for (const auto& [index, value] : kModeTrialSettings)
        callInMode(mode, [&, index = index, value = value] { e->setParameter(e, index, value); });
    const std::size_t n = trial.l.size();
    std::vector<float> l = trial.l, r = trial.r, out(2 * n);
    for (int b = 0; b < trial.blocks(); ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * ModeTrial::kBlock;
        if (const float cutoff = ModeTrial::cutoffAt(b); cutoff >= 0.0f)
            callInMode(mode, [&] { e->setParameter(e, kPreCutoff, cutoff); });
        if (b % 50 == 30) callInMode(mode, [&] { sendController(e, 70, 40 + b % 50); });  // the pre gain
        float* in[2] = {&l[at], &r[at]};
        float* outs[2] = {&out[at], &out[n + at]};
        callInMode(mode, [&] { e->processReplacing(e, in, outs, ModeTrial::kBlock); });
    }
    callInMode(mode, [&] { e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f); });
    return out;
}

TEST(HostFloatModes, TheRecordSoundsAlikeInEveryModeOfTheHostThread) { expectTheSameBitsInEveryMode(renderInMode); }

}  // namespace
}  // namespace grizzlewick::testing
