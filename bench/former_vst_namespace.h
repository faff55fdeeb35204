// process_bench.cpp still names the VST 2.4 layer by its former top-level name, vst::. This
// alias is forced into that one file (bench/CMakeLists.txt) and goes once it says
// grizzlewick::vst like the rest of the tree.
#pragma once

#include "plugin/vst/aeffect.h"

namespace vst = grizzlewick::vst;
