// The audio path: gain and pan, clip, pre-filter, table shaper, post-filter, output gain, mix.
// Included by zorblin_process.cpp and by the benchmarks only.
#pragma once

#include <cmath>

#include "dsp/shaper_run.h"
#include "plugin/zorblin.h"

namespace grizzlewick {

// What the chain reads of the parameters, taken once at the start of each block: a change
// from another thread lands at a block boundary, as every change from the host's own audio
// thread does. wetDry alone is also read per run of frames (below). The shaper table is
// taken at the same point (shaperLevels).
struct Zorblin::BlockSettings {
    float gainL, gainR, postGain;
    bool preOn, shaperOn, postOn;
    std::int32_t preType, postType;
};

// The chain runs stage by stage over short runs of frames: every stage but the filters is
// independent from sample to sample, so the order of operations per sample, and with it every
// result bit, is the same as running the whole chain sample by sample.
constexpr int kRun = 64;

namespace detail {

// Clip to -1 … +1. NaN becomes 0: it would otherwise stay in the filter state for ever.
// Written as selects in the order of SSE's min and max (NaN handled first), so that the
// compiler emits four of each per instruction and no branches.
inline float clip(float x) {
    x = x == x ? x : 0.0f;
    x = x < 1.0f ? x : 1.0f;
    return x > -1.0f ? x : -1.0f;
}


// A filter stage over a run, L and R interleaved (independent recursions overlap in the CPU).
inline void filterRun(CStateVariableFilter& fl, CStateVariableFilter& fr, float* l, float* r,
                      int n, std::int32_t type) {
    for (int i = 0; i < n; ++i) {
        fl.tick(l[i]);
        fr.tick(r[i]);
        fl.tick(l[i]);
        fr.tick(r[i]);
        switch (type) {
            case 0:
            case 1: l[i] = fl.low; r[i] = fr.low; break;
            case 2: l[i] = fl.band; r[i] = fr.band; break;
            case 3: l[i] = fl.high; r[i] = fr.high; break;
            default: break;  // ticked, but passed unfiltered
        }
    }
}

}  // namespace detail

template <bool kReferenceSteps>
void Zorblin::processBlock(float** inputs, float** outputs, vst::int32 sampleFrames) {
    const float dry = 1.0f - wetDry;  // once per block
    if (sampleFrames <= 0) return;
    collectFilterCoefficients();
    const BlockSettings s = blockSettings();
    if (!kReferenceSteps && s.shaperOn) shaperLevels.refresh(table.data());
    // The steps of the latest shaped frame, kept locally during the block and published at its
    // end (the editor only reads them at its idle pass).
    ShaperSteps steps{shaperStepL, shaperStepR};
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    float l[kRun], r[kRun];
    for (vst::int32 start = 0; start < sampleFrames; start += kRun) {
        const int n = sampleFrames - start < kRun ? sampleFrames - start : kRun;
        for (int i = 0; i < n; ++i) {
            l[i] = detail::clip(s.gainL * inL[start + i]);
            r[i] = detail::clip(s.gainR * inR[start + i]);
        }
        if (s.preOn) detail::filterRun(preFilterL, preFilterR, l, r, n, s.preType);
        if (s.shaperOn) {
            if constexpr (kReferenceSteps)
                shapeRunWith<shaperStepReference>(table.data(), l, r, n, steps);
            else
                shapeRun(shaperLevels, l, r, n, steps);
        }
        if (s.postOn) detail::filterRun(postFilterL, postFilterR, l, r, n, s.postType);
        // The weight is read again for every run: a change lands within kRun frames, while
        // the dry weight waits for the next block. The dry signal is the raw input; with
        // in-place buffers, index start + i is still unwritten here.
        const float w = wetDry;
        if (w == 1.0f) {
            for (int i = 0; i < n; ++i) {
                outL[start + i] = l[i] * s.postGain;
                outR[start + i] = r[i] * s.postGain;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const float xL = inL[start + i];
                const float xR = inR[start + i];
                outL[start + i] = (l[i] * s.postGain) * w + xL * dry;
                outR[start + i] = (r[i] * s.postGain) * w + xR * dry;
            }
        }
    }
    shaperStepL = steps.left;
    shaperStepR = steps.right;
}

}  // namespace grizzlewick
