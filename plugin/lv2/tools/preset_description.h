// The factory presets as LV2 presets: each one a file of the bundle with its label, its port
// values and its whole state block (the shaper's table is no port), listed in the manifest so
// that hosts find them without loading the plug-in.
#pragma once

#include <string>

#include "presets/factory_preset.h"

namespace grizzlewick {
class Zorblin;
}

namespace grizzlewick::lv2 {

// The preset's file name inside the bundle: "presets/fold-back.ttl".
std::string presetFileName(const presets::FactoryPreset& preset);

// The manifest's entry for the preset.
std::string presetManifestEntry(const presets::FactoryPreset& preset);

// The preset's file. Its port values are what `effect` holds once it has read the block, so
// that a host which sets the ports after restoring the block changes nothing.
std::string presetDescription(const presets::FactoryPreset& preset, Zorblin& effect);

}  // namespace grizzlewick::lv2
