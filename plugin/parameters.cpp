/*
 * Holds the parameter table and converts between normalised values and the plain numbers some
 * hosts show. Both conversions go by kind alone, so a new stepped kind needs a count in
 * parameterSteps and a case in plainValueOf.
 */
#include "plugin/parameters.h"

namespace grizzlewick {

// Rows stand in index order because defaultValueOf uses the index as the row number.
const ParameterInfo kParameters[kNumParams] = {
    {kPreGain, "PreGain", "amt", 0.5f, ParameterKind::level},
    {kPrePan, "PrePan", "amt", 0.5f, ParameterKind::level},
    {kPostGain, "PostGain", "amt", 0.5f, ParameterKind::level},
    {kShaperSw, "ShaperSw", " ", 1.0f, ParameterKind::toggle},
    {kWetDry, "Wet Dry", " % ", 1.0f, ParameterKind::percent},
    {kPreFilterType, "Pre FlTy", nullptr, 0.0f, ParameterKind::filterType},
    {kPreCutoff, "Pre Cut", nullptr, 0.5f, ParameterKind::cutoff},
    {kPostFilterType, "PostFlTy", nullptr, 0.0f, ParameterKind::filterType},
    {kPostCutoff, "Post Cut", nullptr, 0.5f, ParameterKind::cutoff},
};

// Filter types first (they only switch), then the cutoffs, then the rest.
const vst::int32 kDefaultOrder[kNumParams] = {
    kPreFilterType, kPostFilterType, kPreCutoff, kPostCutoff, kPreGain,
    kPrePan,        kPostGain,       kShaperSw,  kWetDry,
};

double plainValueOf(ParameterKind kind, double normalised) {
    switch (kind) {
        case ParameterKind::toggle: return normalised >= 1.0 ? 1.0 : 0.0;
        case ParameterKind::filterType: return filterResponse(static_cast<float>(normalised));
        default: return normalised;
    }
}

double normalisedValueOf(ParameterKind kind, double plain) {
    const int steps = parameterSteps(kind);
    if (steps == 0) return plain;
    // Negated so that NaN, which fails the comparison, also ends here.
    if (!(plain > 0.0)) return 0.0;
    if (plain >= steps) return 1.0;
    // Adding a half before truncating picks the nearest step: for a filter type, 1.4 gives 1/3 and
    // 1.5 gives 2/3.
    return static_cast<double>(truncToInt32(plain + 0.5)) / steps;
}

}  // namespace grizzlewick
