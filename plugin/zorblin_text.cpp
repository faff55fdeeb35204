// Names, unit labels and value texts of the nine parameters, and the program name.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dsp/numeric.h"
#include "plugin/zorblin.h"

namespace grizzlewick {
namespace {

constexpr std::size_t kParamTextMax = vst::kVstMaxParamStrLen;  // characters, plus the zero

// Writes at most kParamTextMax characters and the terminating zero.
void putParamText(char* dst, const char* text) {
    std::size_t n = std::strlen(text);
    if (n > kParamTextMax) n = kParamTextMax;
    std::memcpy(dst, text, n);
    dst[n] = 0;
}

// "BANDPASS" without the leading space that the other responses carry: with it the word would
// not fit the 8 characters a host's buffer holds.
const char* filterText(bool on, std::int32_t type) {
    if (!on) return " off";
    switch (type) {
        case 0:
        case 1: return " LOWPASS";
        case 2: return "BANDPASS";
        case 3: return " HIPASS";
        default: return nullptr;
    }
}

// trunc(100 v) - 50 without overflow for any stored value.
vst::int32 percentMinusHalf(float v) {
    const std::int64_t n = static_cast<std::int64_t>(truncToInt32(100.0 * v)) - 50;
    return n < INT32_MIN ? INT32_MIN : static_cast<vst::int32>(n);
}

}  // namespace

void Zorblin::intToText(vst::int32 value, char* text) {
    if (value >= 100000000) {
        putParamText(text, "Huge!");
        return;
    }
    char formatted[16];
    std::snprintf(formatted, sizeof(formatted), "%7d", static_cast<int>(value));
    putParamText(text, formatted);  // cut after the eighth character
}

void Zorblin::getParameterName(vst::int32 index, char* text) {
    if (index < 0 || index >= kNumParams) return;
    putParamText(text, kParameters[index].name);
}

void Zorblin::getParameterLabel(vst::int32 index, char* label) {
    if (index < 0 || index >= kNumParams || !kParameters[index].label) return;
    putParamText(label, kParameters[index].label);
}

void Zorblin::getParameterDisplay(vst::int32 index, char* text) {
    switch (index) {
        case kPreGain:
        case kPrePan:
        case kPostGain:
            intToText(percentMinusHalf(getParameter(index)), text);
            break;
        case kShaperSw:
            putParamText(text, shaperSw >= 1.0f ? "on" : "off");
            break;
        case kWetDry:
            intToText(truncToInt32(100.0 * wetDry), text);
            break;
        case kPreFilterType:
        case kPostFilterType: {
            const bool pre = index == kPreFilterType;
            const char* t = filterText(pre ? preFilterOn : postFilterOn,
                                       pre ? preFilterType : postFilterType);
            if (t) putParamText(text, t);
            break;
        }
        case kPreCutoff:
        case kPostCutoff:
            intToText(truncToInt32(mapper->map(getParameter(index))), text);
            break;
        default:
            break;
    }
}

void Zorblin::setProgram(vst::int32 program) {
    if (program >= 0 && program < numPrograms) curProgram = program;
}

void Zorblin::setProgramName(char* name) {
    char* dst = programs[curProgram].name;
    std::size_t n = std::strlen(name);
    if (n > vst::kVstMaxProgNameLen - 1) n = vst::kVstMaxProgNameLen - 1;
    std::memcpy(dst, name, n);
    dst[n] = 0;
}

void Zorblin::getProgramName(char* name) {
    const char* stored = programs[curProgram].name;
    if (std::strcmp(stored, kInitProgramName) == 0)
        std::snprintf(name, vst::kVstMaxProgNameLen, "%s %d", kInitProgramName, curProgram + 1);
    else
        std::snprintf(name, vst::kVstMaxProgNameLen, "%s", stored);
}

}  // namespace grizzlewick
