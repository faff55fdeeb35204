// What the host tells a plug-in about itself, and what it records of the plug-in's requests.
#pragma once

#include <atomic>

#include "plugin/vst/aeffect.h"

namespace grizzlewick::host {

constexpr const char* kHostVendor = "Ostrolume";
constexpr const char* kHostProduct = "grizzlewick-host";
constexpr int kHostVendorVersion = 1000;

// One per loaded plug-in. Fields the callback reads or counts are atomics: a plug-in may call
// from its own threads (audio, timers) as well as from ours.
struct HostContext {
    std::atomic<double> sampleRate{44100.0};
    std::atomic<int> blockSize{512};

    std::atomic<int> automateCount{0};
    std::atomic<int> beginEditCount{0};
    std::atomic<int> endEditCount{0};
    std::atomic<int> lastAutomatedIndex{-1};
    std::atomic<float> lastAutomatedValue{0.0f};
    std::atomic<int> idleRequests{0};
    std::atomic<bool> wantsMidi{false};

    // audioMasterSizeWindow: the editor window picks this up on its next idle pass.
    std::atomic<int> requestedWidth{0};
    std::atomic<int> requestedHeight{0};
    std::atomic<bool> editorOpen{false};
};

// The audioMasterCallback handed to every entry point. Any thread; never blocks, never
// allocates, never throws.
vst::intptr VSTCALLBACK hostCallback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                     vst::intptr value, void* ptr, float opt);

// Binds an effect to its context (kept in the host's own field resvd1). Until an effect is
// bound, calls on this thread go to the context given to beginLoading(): a plug-in may ask for
// the sample rate from inside its entry point, before we know its AEffect.
void beginLoading(HostContext* context);
void bindEffect(vst::AEffect* effect, HostContext* context);
void endLoading();

}  // namespace grizzlewick::host
