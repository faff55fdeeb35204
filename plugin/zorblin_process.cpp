// The audio path: gain and pan, clip, pre-filter, table shaper, post-filter, output gain, mix.
#include <cmath>

#include "dsp/shaper_step.h"
#include "plugin/zorblin.h"

namespace grizzlewick {
namespace {

constexpr double kSilence = 1e-18;     // the shaper leaves both outputs at 0 below this
constexpr double kLevelStep = 0.0078125;  // 1/128

// The filter is designed for twice the rate: each sample is fed twice.
inline float filterStage(CStateVariableFilter& filter, float x, std::int32_t type) {
    filter.tick(x);
    filter.tick(x);
    switch (type) {
        case 0:
        case 1: return filter.low;
        case 2: return filter.band;
        case 3: return filter.high;
        default: return x;  // ticked, but passed unfiltered
    }
}

// Clip to -1 … +1. NaN becomes 0: it would otherwise stay in the filter state for ever.
inline float clip(float x) {
    if (x > 1.0f) return 1.0f;
    if (x < -1.0f) return -1.0f;
    return x == x ? x : 0.0f;
}

}  // namespace

void Zorblin::collectFilterCoefficients() {
    CStateVariableFilter::Coefficients pre{}, post{};
    std::uint32_t setups = filterMailbox.collect(filterGenerationSeen, pre, post);
    if (setups == 0) return;
    // Every setup guards the band state once; past a few the guard changes nothing more.
    if (setups > 4) setups = 4;
    for (CStateVariableFilter* f : {&preFilterL, &preFilterR, &postFilterL, &postFilterR})
        for (std::uint32_t i = 0; i < setups; ++i) f->guardBand();
    preFilterL.apply(pre);
    preFilterR.apply(pre);
    postFilterL.apply(post);
    postFilterR.apply(post);
}

void Zorblin::processSample(float& left, float& right) {
    collectFilterCoefficients();

    float l = clip(gainL * left);
    float r = clip(gainR * right);

    if (preFilterOn) {
        const std::int32_t type = preFilterType;
        l = filterStage(preFilterL, l, type);
        r = filterStage(preFilterR, r, type);
    }

    if (shaperSw == 1.0f) {
        const float aL = std::fabs(l);
        const float aR = std::fabs(r);
        float outL = 0.0f;
        float outR = 0.0f;
        if (aL > kSilence || aR > kSilence) {
            const int sL = shaperStep(aL);
            const int sR = shaperStep(aR);
            shaperStepL = sL;
            shaperStepR = sR;
            // In double: 128 - entry must not overflow for any stored entry.
            outL = static_cast<float>((128.0 - table[sL].load()) * kLevelStep);
            outR = static_cast<float>((128.0 - table[sR].load()) * kLevelStep);
            if (l < 0.0f) outL = -outL;
            if (r < 0.0f) outR = -outR;
        }
        l = outL;
        r = outR;
    }

    if (postFilterOn) {
        const std::int32_t type = postFilterType;
        l = filterStage(postFilterL, l, type);
        r = filterStage(postFilterR, r, type);
    }

    const float gain = postGain;
    left = l * gain;
    right = r * gain;
}

void Zorblin::processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) {
    const float dry = 1.0f - wetDry;  // once per block
    if (sampleFrames <= 0) return;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    for (vst::int32 i = 0; i < sampleFrames; ++i) {
        // Read both inputs first: the host may pass the same buffers for output.
        const float xL = inL[i];
        const float xR = inR[i];
        float yL = xL;
        float yR = xR;
        processSample(yL, yR);
        const float w = wetDry;  // per sample
        if (w != 1.0f) {
            yL = yL * w + xL * dry;
            yR = yR * w + xR * dry;
        }
        outL[i] = yL;
        outR[i] = yR;
    }
}

}  // namespace grizzlewick
