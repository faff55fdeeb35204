// What the CLAP edition tells hosts about itself, beyond the effect's own identity
// (plugin/identity.h). The plug-in id keys every saved project: it never changes.
#pragma once

#include "plugin/clap/base.h"
#include "plugin/identity.h"

namespace grizzlewick::clap {

constexpr const char* kPluginId = "com.ostrolume.grizzlewick";
constexpr const char* kDescription =
    "A stereo table shaper: each sample's level picks one of 128 steps of a curve drawn in the editor";
inline constexpr const char* kFeatures[] = {"audio-effect", "distortion", "stereo", nullptr};

constexpr const char* kInputPortName = "Input";
constexpr const char* kOutputPortName = "Output";
constexpr const char* kMidiPortName = "MIDI In";

}  // namespace grizzlewick::clap
