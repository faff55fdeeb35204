// The audio path: gain and pan, clip, pre-filter, table shaper, post-filter, output gain, mix.
// Included by zorblin_process.cpp and by the benchmarks only.
#pragma once

#include <cmath>

#include "dsp/clip_run.h"
#include "dsp/shaper_run.h"
#include "plugin/zorblin.h"

namespace grizzlewick {

// What the chain reads of the parameters, taken at the start of each run of kRun frames
// (below) together with the filter coefficients: a change from another thread lands within
// kRun frames, 1.5 ms at 44.1 kHz, whatever the host's block size. A change of the shaper
// table lands at the next block, and so does the dry weight. Every change from the host's own
// audio thread falls between blocks and so lands exactly where it would sample by sample.
struct Zorblin::RunSettings {
    float gainL, gainR, postGain;
    bool preOn, shaperOn, postOn;
    std::int32_t preType, postType;
};

// The chain runs stage by stage over short runs of frames: every stage but the filters is
// independent from sample to sample, so the order of operations per sample, and with it every
// result bit, is the same as running the whole chain sample by sample.
constexpr int kRun = 64;

namespace detail {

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
    // The steps of the latest shaped frame, kept locally during the block and published at its
    // end (the editor only reads them at its idle pass).
    ShaperSteps steps{shaperStepL, shaperStepR};
    // The shaper table is taken once per block, by the first run that shapes: comparing its
    // 128 entries costs a few hundred cycles, as much as shaping 64 frames.
    bool tableTaken = kReferenceSteps;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    float l[kRun], r[kRun];
    for (vst::int32 start = 0; start < sampleFrames; start += kRun) {
        const int n = sampleFrames - start < kRun ? sampleFrames - start : kRun;
        collectFilterCoefficients();
        const RunSettings s = runSettings();
        gainClipRun(inL + start, s.gainL, l, n);
        gainClipRun(inR + start, s.gainR, r, n);
        if (s.preOn) detail::filterRun(preFilterL, preFilterR, l, r, n, s.preType);
        if (s.shaperOn) {
            if constexpr (kReferenceSteps)
                shapeRunWith<shaperStepReference>(table.data(), l, r, n, steps);
            else {
                if (!tableTaken) shaperLevels.refresh(table.data());
                tableTaken = true;
                shapeRun(shaperLevels, l, r, n, steps);
            }
        }
        if (s.postOn) detail::filterRun(postFilterL, postFilterR, l, r, n, s.postType);
        // The dry signal is the raw input; with in-place buffers, index start + i is still
        // unwritten here.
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
