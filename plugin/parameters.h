// The effect's parameters as one table of data: index, name, label and default value.
// Names, labels, defaults, the state layout and the tests all read this table.
#pragma once

#include <cstdint>

#include "dsp/numeric.h"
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

// What a parameter's value means, which decides its text and whether it moves in steps.
enum class ParameterKind {
    level,       // gains and pan: text trunc(100 v) - 50
    percent,     // wet/dry: text trunc(100 v)
    toggle,      // the shaper switch: on only at 1.0
    filterType,  // off, low-, band-, high-pass at 0, 1/3, 2/3, 1
    cutoff,      // hertz through the range mapper
};

struct ParameterInfo {
    vst::int32 index;
    const char* name;   // at most 8 characters
    const char* label;  // null: the label request writes nothing
    float defaultValue;
    ParameterKind kind;
};

extern const ParameterInfo kParameters[kNumParams];

// The default value of host parameter `index` (0 … 8).
inline float defaultValueOf(vst::int32 index) { return kParameters[index].defaultValue; }

// The order in which the defaults are applied through setParameter.
extern const vst::int32 kDefaultOrder[kNumParams];

// Steps above the lowest value for hosts that show a parameter as a switch or a list (the
// values are step / steps); 0 for a continuous parameter.
constexpr int parameterSteps(ParameterKind kind) {
    return kind == ParameterKind::toggle ? 1 : kind == ParameterKind::filterType ? 3 : 0;
}

// A filter type's response from its normalised value: 0 off, 1 low, 2 band, 3 high-pass,
// above 3 (or below 0): on, but unfiltered.
inline std::int32_t filterResponse(float v) { return truncToInt32(static_cast<double>(3.0f * v) + 0.5); }

// The value a host shows for a parameter whose format carries plain values: the switch's 0 or
// 1 and a filter's response number as the effect reads them; the normalised value elsewhere.
double plainValueOf(ParameterKind kind, double normalised);
// The inverse: the normalised value of the step nearest `plain`, within the range (NaN: the
// lowest); a continuous parameter's value as it is.
double normalisedValueOf(ParameterKind kind, double plain);

}  // namespace grizzlewick
