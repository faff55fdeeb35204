// The parameters' value texts: what the VST 2.4 module shows its hosts for a value, given any
// value, and the inverse for formats whose hosts hand a text back to be turned into a value.
#pragma once

#include "dsp/exp_mapper.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick {

// Room for a value text: 8 characters and the terminating zero.
constexpr int kValueTextSize = vst::kVstMaxParamStrLen + 1;

// Any thread. Writes the text of `value` for host parameter `index` (0 to 8) with its zero,
// exactly as the module's display request does for a stored value; cutoffs are mapped to hertz
// through `mapper` (the effect's), which it only reads. False, and nothing written, where the
// module writes nothing (an index outside 0 to 8, a filter response beyond high-pass).
bool parameterValueText(vst::int32 index, float value, const Mossgate::Utility::CExpMapper& mapper, char* text);

// Any thread. A normalised value in 0 … 1 whose text is `text`, spaces before and after
// aside; false (value untouched) if no such value of that parameter reads so.
bool parameterValueFromText(vst::int32 index, const char* text, const Mossgate::Utility::CExpMapper& mapper,
                            float& value);

// "%7d" cut after the eighth character, "Huge!" from 100000000 up.
void integerText(vst::int32 value, char* text);

// Copies at most 8 characters of `text` and the terminating zero into `dst`.
void copyParameterText(char* dst, const char* text);

}  // namespace grizzlewick
