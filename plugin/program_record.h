// One entry of the program store: just the program's name.
#pragma once

#include <cstring>

#include "plugin/vst/aeffect.h"

namespace grizzlewick {

constexpr const char* kInitProgramName = "Init";

struct ProgramRecord {
    ProgramRecord() { std::strcpy(name, kInitProgramName); }
    char name[vst::kVstMaxProgNameLen];  // zero-terminated, at most 23 characters
};

}  // namespace grizzlewick
