// The nine parameters: ids equal to their indices, the switch and the filter types stepped
// (0-1 and 0-3, a filter type an enumeration), everything else the normalised 0-1.
#include <cstring>

#include "plugin/clap/effect_plugin.h"
#include "plugin/fixed_text.h"
#include "plugin/parameters.h"

namespace grizzlewick::clap {
namespace {

bool isParameter(Id id) { return id < static_cast<Id>(kNumParams); }

double highestValue(ParameterKind kind) {
    const int steps = parameterSteps(kind);
    return steps ? steps : 1.0;
}

}  // namespace

std::uint32_t EffectPlugin::paramCount() { return kNumParams; }

bool EffectPlugin::paramInfo(std::uint32_t index, ParamInfo* info) {
    if (!info || index >= static_cast<std::uint32_t>(kNumParams)) return false;
    const grizzlewick::ParameterInfo& p = kParameters[index];
    std::memset(info, 0, sizeof *info);
    info->id = static_cast<Id>(p.index);
    info->flags = kParamIsAutomatable | (parameterSteps(p.kind) ? kParamIsStepped : 0) |
                  (p.kind == ParameterKind::filterType ? kParamIsEnum : 0);
    copyText(p.name, info->name);
    info->minValue = 0.0;
    info->maxValue = highestValue(p.kind);
    info->defaultValue = plainValueOf(p.kind, p.defaultValue);
    return true;
}

bool EffectPlugin::paramValue(Id id, double* value) {
    if (!value || !isParameter(id)) return false;
    const ParameterKind kind = kParameters[id].kind;
    const double v = plainValueOf(kind, embedded->getParameter(static_cast<std::int32_t>(id)));
    // A saved state may hold values beyond the range (the effect keeps them as given); the host
    // is told the nearest one it can show. NaN reads as the lowest.
    const double highest = highestValue(kind);
    *value = !(v > 0.0) ? 0.0 : v > highest ? highest : v;
    return true;
}

bool EffectPlugin::valueToText(Id id, double value, char* text, std::uint32_t capacity) {
    if (!text || capacity == 0 || !isParameter(id)) return false;
    char shown[kParameterTextSize];
    const auto index = static_cast<std::int32_t>(id);
    const bool said =
        embedded->parameterText(index, static_cast<float>(normalisedValueOf(kParameters[id].kind, value)), shown);
    copyText(shown, text, capacity);
    return said;
}

bool EffectPlugin::textToValue(Id id, const char* text, double* value) {
    float normalised = 0.0f;
    if (!text || !value || !isParameter(id) ||
        !embedded->parameterValue(static_cast<std::int32_t>(id), text, normalised))
        return false;
    *value = plainValueOf(kParameters[id].kind, normalised);
    return true;
}

}  // namespace grizzlewick::clap
