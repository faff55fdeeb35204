// The effect's settings and filter state as a straightforward chain (dsp/straightforward_chain.h),
// for the benchmarks and tests that measure and prove the audio path against it. Single-threaded:
// read between blocks, on the thread that processes.
#pragma once

#include "dsp/straightforward_chain.h"
#include "plugin/zorblin.h"

namespace grizzlewick {

// Everything but the filters: gains, switches, types, mix and table as they stand.
inline void takeSettings(StraightforwardChain& chain, const Zorblin& fx) {
    chain.gainL = fx.gainL;
    chain.gainR = fx.gainR;
    chain.preOn = fx.preFilterOn;
    chain.postOn = fx.postFilterOn;
    chain.preType = fx.preFilterType;
    chain.postType = fx.postFilterType;
    chain.shaperSw = fx.shaperSw;
    chain.postGain = fx.postGain;
    chain.wetDry = fx.wetDry;
    for (int i = 0; i < kTableSize; ++i) chain.table[i] = fx.table[i];
}

// The setups that one change of a filter parameter runs on all four filters.
inline void setupFilters(StraightforwardChain& chain, const Zorblin& fx) {
    const auto pre = fx.preFilterL.compute(fx.preCutoffHz, kFilterResonance, fx.workSampleRate);
    const auto post = fx.postFilterL.compute(fx.postCutoffHz, kFilterResonance, fx.workSampleRate);
    chain.preL.setup(pre);
    chain.preR.setup(pre);
    chain.postL.setup(post);
    chain.postR.setup(post);
}

// The whole chain as the effect stands after a block, with no filter change since.
inline StraightforwardChain straightforwardChainOf(const Zorblin& fx) {
    StraightforwardChain chain;
    takeSettings(chain, fx);
    chain.stepL = fx.shaperStepL;
    chain.stepR = fx.shaperStepR;
    chain.preL = StraightforwardFilter::of(fx.preFilterL);
    chain.preR = StraightforwardFilter::of(fx.preFilterR);
    chain.postL = StraightforwardFilter::of(fx.postFilterL);
    chain.postR = StraightforwardFilter::of(fx.postFilterR);
    return chain;
}

}  // namespace grizzlewick
