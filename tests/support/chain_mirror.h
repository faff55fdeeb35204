// The effect and a straightforward chain that mirrors it, for the tests that prove the audio
// path against the chain to the bit.
#pragma once

#include <gtest/gtest.h>

#include "plugin/zorblin_straightforward.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {

// A parameter change on the effect and the same on the chain: a filter parameter owes the
// chain's filters a setup, as the effect's publication owes its filters one.
inline void setBoth(Zorblin& fx, StraightforwardChain& chain, vst::int32 index, float value) {
    fx.setParameter(index, value);
    takeSettings(chain, fx);
    if (index >= kPreFilterType && index <= kPostCutoff) setupFilters(chain, fx);
}

inline void expectSameFilterStates(const Zorblin& fx, const StraightforwardChain& chain) {
    const CStateVariableFilter* got[4] = {&fx.preFilterL, &fx.preFilterR, &fx.postFilterL, &fx.postFilterR};
    const StraightforwardFilter* want[4] = {&chain.preL, &chain.preR, &chain.postL, &chain.postR};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(floatBits(got[i]->low), floatBits(want[i]->low)) << "filter " << i;
        EXPECT_EQ(floatBits(got[i]->band), floatBits(want[i]->band)) << "filter " << i;
        EXPECT_EQ(floatBits(got[i]->high), floatBits(want[i]->high)) << "filter " << i;
    }
}

}  // namespace grizzlewick::testing
