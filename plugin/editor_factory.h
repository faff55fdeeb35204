// How the effect gets its editor without knowing the editor's classes.
#pragma once

#include "plugin/vst/aeff_editor.h"
#include "plugin/vst/audio_effect.h"

namespace grizzlewick {

// Effect's creating thread. Builds the editor, which registers itself with the effect
// (setEditor). Returns null when the module has no editor.
vst::AEffEditor* createEditor(vst::AudioEffect* effect);

}  // namespace grizzlewick
