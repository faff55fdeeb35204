/*
 * Runs stereo audio one sample at a time through gain and clipping, an optional filter, a
 * table-driven shaper, a second optional filter and the output gain, then mixes the result with
 * the untouched input. Filter state carries over from sample to sample and from block to block, so
 * frames must arrive in order. Left and right keep separate filters but share types, table and
 * mix.
 */
#include "dsp/straightforward_chain.h"

#include <cmath>

#include "dsp/shaper_levels.h"
#include "dsp/shaper_step.h"

namespace grizzlewick {
namespace {

// Picks a stage's output by its response: 0 and 1 low, 2 band, 3 high, others unfiltered.
void pick(std::int32_t type, const StraightforwardFilter& f, float& value) {
    if (type == 0 || type == 1) value = f.low;
    else if (type == 2) value = f.band;
    else if (type == 3) value = f.high;
}

void filterStage(StraightforwardFilter& fl, StraightforwardFilter& fr, std::int32_t type, float& l,
                 float& r) {
    // Two steps per sample on the same input; the response is read only after the second.
    fl.tick(l);
    fl.tick(l);
    fr.tick(r);
    fr.tick(r);
    pick(type, fl, l);
    pick(type, fr, r);
}

float clip(float x) {
    if (x != x) return 0.0f;  // NaN would stay in the filter state for ever
    if (x > 1.0f) return 1.0f;
    if (x < -1.0f) return -1.0f;
    return x;
}

}  // namespace

void StraightforwardFilter::tick(float input) {
    float in = input;
    if (in > 0.9999f) {
        in = 0.9999f;
    } else if (in < -0.9999f) {
        in = -0.9999f;
    } else if (in != in) {
        in = 0.0f;
    }
    // Order matters: notch and low use the previous step's band, high the new low, and band the
    // new high.
    const float notch = static_cast<float>(static_cast<double>(in) - static_cast<double>(damp) * band);
    low = static_cast<float>(static_cast<double>(low) + static_cast<double>(freq) * band);
    high = static_cast<float>(static_cast<double>(notch) - static_cast<double>(low));
    const double b = band;
    band = static_cast<float>((static_cast<double>(freq) * high + b) - static_cast<double>(drive) * b * b * b);
    // The inner rounding to float swallows a band far below 1e-25, keeping a decaying state out of
    // denormals; without that cast the constants would nearly cancel.
    band = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(band) + 1e-25)) - 1e-25);
}

void StraightforwardFilter::setup(const CStateVariableFilter::Coefficients& c) {
    freq = c.freq;
    damp = c.damp;
    band = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(band) + 1e-18)) - 1e-18);
}

void StraightforwardChain::processSample(float& l, float& r) {
    l = clip(gainL * l);
    r = clip(gainR * r);
    if (preOn) filterStage(preL, preR, preType, l, r);
    if (shaperSw == 1.0f) {
        const float aL = std::fabs(l), aR = std::fabs(r);
        float outL = 0.0f, outR = 0.0f;
        // One sounding channel is enough to shape both, so a zero beside it takes a positive table
        // level. With both silent, the steps keep their last values.
        if (aL > 1e-18 || aR > 1e-18) {
            stepL = shaperStepReference(aL);
            stepR = shaperStepReference(aR);
            // The index is unchecked: steps must lie in 0 to 127.
            outL = shaper::level(table[stepL]);
            outR = shaper::level(table[stepR]);
            if (l < 0.0f) outL = -outL;
            if (r < 0.0f) outR = -outR;
        }
        l = outL;
        r = outR;
    }
    if (postOn) filterStage(postL, postR, postType, l, r);
    l = l * postGain;
    r = r * postGain;
}

void StraightforwardChain::process(const float* const* inputs, float* const* outputs, int frames) {
    process(inputs, outputs, frames, 1.0f - wetDry);
}

void StraightforwardChain::process(const float* const* inputs, float* const* outputs, int frames, float dry) {
    for (int i = 0; i < frames; ++i) {
        const float xL = inputs[0][i], xR = inputs[1][i];
        float l = xL, r = xR;
        processSample(l, r);
        const float w = wetDry;
        // At full wet the dry weight is ignored, even if the block started with 0.25.
        if (w != 1.0f) {
            l = l * w + xL * dry;
            r = r * w + xR * dry;
        }
        outputs[0][i] = l;
        outputs[1][i] = r;
    }
}

}  // namespace grizzlewick
