// One stereo main port each way (an in-place pair), one MIDI input for the controllers, and
// no latency.
#include <cstring>

#include "plugin/clap/clap_identity.h"
#include "plugin/clap/effect_plugin.h"
#include "plugin/fixed_text.h"

namespace grizzlewick::clap {
std::uint32_t EffectPlugin::audioPortCount(bool) { return 1; }

bool EffectPlugin::audioPortInfo(std::uint32_t index, bool isInput, AudioPortInfo* info) {
    if (!info || index != 0) return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    copyText(isInput ? kInputPortName : kOutputPortName, info->name);
    info->flags = kAudioPortIsMain;
    info->channelCount = isInput ? kNumInputs : kNumOutputs;
    info->portType = kPortStereo;
    info->inPlacePair = 0;  // the port of the other side
    return true;
}

std::uint32_t EffectPlugin::notePortCount(bool isInput) { return isInput ? 1 : 0; }

bool EffectPlugin::notePortInfo(std::uint32_t index, bool isInput, NotePortInfo* info) {
    if (!info || index != 0 || !isInput) return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    info->supportedDialects = kNoteDialectMidi;
    info->preferredDialect = kNoteDialectMidi;
    copyText(kMidiPortName, info->name);
    return true;
}

std::uint32_t EffectPlugin::latency() { return 0; }

}  // namespace grizzlewick::clap
