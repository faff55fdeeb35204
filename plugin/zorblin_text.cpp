// Names, unit labels and value texts of the nine parameters, and the program name.
#include <cstdint>
#include <cstring>

#include "plugin/decimal_text.h"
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
    // At most kVstMaxProgNameLen bytes with the zero; the stored name always fits.
    std::size_t n = std::strlen(stored);
    if (n > vst::kVstMaxProgNameLen - 1) n = vst::kVstMaxProgNameLen - 1;
    std::memcpy(name, stored, n);
    name[n] = 0;
    if (std::strcmp(stored, kInitProgramName) == 0 && n + 1 < vst::kVstMaxProgNameLen) {
        // "Init 1": the name, a space and the program's number counted from 1.
        name[n] = ' ';
        formatDecimal(curProgram + 1, 0, name + n + 1, vst::kVstMaxProgNameLen - n - 1);
    }
}

}  // namespace grizzlewick
