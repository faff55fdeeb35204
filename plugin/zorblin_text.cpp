// Names, unit labels and value texts of the nine parameters, and the program name.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plugin/parameter_text.h"
#include "plugin/zorblin.h"

namespace grizzlewick {

void Zorblin::intToText(vst::int32 value, char* text) { integerText(value, text); }

void Zorblin::getParameterName(vst::int32 index, char* text) {
    if (index < 0 || index >= kNumParams) return;
    copyParameterText(text, kParameters[index].name);
}

void Zorblin::getParameterLabel(vst::int32 index, char* label) {
    if (index < 0 || index >= kNumParams || !kParameters[index].label) return;
    copyParameterText(label, kParameters[index].label);
}

void Zorblin::getParameterDisplay(vst::int32 index, char* text) {
    parameterValueText(index, getParameter(index), *mapper, text);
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
