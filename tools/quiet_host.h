// The quietest VST 2.4 host: it answers the version question and nothing else. For effects
// made by tests, tools and benchmarks whose requests to the host do not matter.
#pragma once

#include "plugin/vst/aeffect.h"

namespace grizzlewick::tools {

inline vst::intptr VSTCALLBACK quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

}  // namespace grizzlewick::tools
