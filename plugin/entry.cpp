// The module's entry point. Hosts call it once per instance with their callback.
#include "plugin/vst/aeffect.h"
#include "plugin/zorblin_edit.h"

namespace vst = grizzlewick::vst;

extern "C" vst::AEffect* VSTCALLBACK VSTPluginMain(vst::audioMasterCallback audioMaster) {
    if (!audioMaster) return nullptr;  // nobody to talk to
    if (audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    vst::AudioEffect* effect = grizzlewick::createEffectInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}
