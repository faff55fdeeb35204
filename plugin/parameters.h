// The effect's parameters as one table of data: index, name, label and default value.
// Names, labels, defaults, the state layout and the tests all read this table.
#pragma once

#include "plugin/identity.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick {

enum ParameterIndex : vst::int32 {
    kPreGain = 0,
    kPrePan = 1,
    kPostGain = 2,
    kShaperSw = 3,
    kWetDry = 4,
    kPreFilterType = 5,
    kPreCutoff = 6,
    kPostFilterType = 7,
    kPostCutoff = 8,
    // Private indices: the editor's table cursor and value, and the editor refresh request.
    kTableIndex = 10,
    kTableValue = 11,
    kEditorRefresh = 13,
};

struct ParameterInfo {
    vst::int32 index;
    const char* name;   // at most 8 characters
    const char* label;  // null: the label request writes nothing
    float defaultValue;
};

extern const ParameterInfo kParameters[kNumParams];

// The default value of host parameter `index` (0 … 8).
inline float defaultValueOf(vst::int32 index) { return kParameters[index].defaultValue; }

// The order in which the defaults are applied through setParameter.
extern const vst::int32 kDefaultOrder[kNumParams];

}  // namespace grizzlewick
