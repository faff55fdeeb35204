#include "plugin/parameters.h"

namespace grizzlewick {

const ParameterInfo kParameters[kNumParams] = {
    {kPreGain, "PreGain", "amt", 0.5f},
    {kPrePan, "PrePan", "amt", 0.5f},
    {kPostGain, "PostGain", "amt", 0.5f},
    {kShaperSw, "ShaperSw", " ", 1.0f},
    {kWetDry, "Wet Dry", " % ", 1.0f},
    {kPreFilterType, "Pre FlTy", nullptr, 0.0f},
    {kPreCutoff, "Pre Cut", nullptr, 0.5f},
    {kPostFilterType, "PostFlTy", nullptr, 0.0f},
    {kPostCutoff, "Post Cut", nullptr, 0.5f},
};

// Filter types first (they only switch), then the cutoffs, then the rest.
const vst::int32 kDefaultOrder[kNumParams] = {
    kPreFilterType, kPostFilterType, kPreCutoff, kPostCutoff, kPreGain,
    kPrePan,        kPostGain,       kShaperSw,  kWetDry,
};

}  // namespace grizzlewick
