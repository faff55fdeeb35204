#include "plugin/parameters.h"

namespace grizzlewick {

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

}  // namespace grizzlewick
