// The chain in its plainest form, sample by sample: every filter tick with each assignment in
// double rounded to float, the decimal logarithm for every shaped sample, the stages in the
// chain's order. It shares nothing with the audio path's faster forms but the coefficient
// computation and the level of a table entry. The benchmarks measure the audio path against it
// and the tests prove that both give the same bits. The effect itself never runs it.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/state_variable_filter.h"

namespace grizzlewick {

struct StraightforwardFilter {
    // The state and coefficients of a filter as they stand.
    static StraightforwardFilter of(const CStateVariableFilter& f) {
        return StraightforwardFilter{f.low, f.band, f.high, f.freq, f.damp, f.drive};
    }

    // One internal step. The input is limited to +-0.9999 and NaN counts as silence.
    void tick(float input);
    // The new coefficients of a setup, with its small-value guard on the band state.
    void setup(const CStateVariableFilter::Coefficients& c);

    float low = 0.0f, band = 0.0f, high = 0.0f;
    float freq = 0.0f, damp = 0.0f, drive = 0.15f;
};

struct StraightforwardChain {
    // One block: the dry weight from the wet/dry value at its start, the wet weight per sample.
    // In and out may be the same buffers. Single-threaded.
    void process(const float* const* inputs, float* const* outputs, int frames);
    // Frames of a block with the dry weight it started with: a block whose wet weight changed
    // inside it goes on with the dry weight of its start.
    void process(const float* const* inputs, float* const* outputs, int frames, float dry);

    float gainL = 0.0f, gainR = 0.0f;
    bool preOn = false, postOn = false;
    std::int32_t preType = 0, postType = 0;
    float shaperSw = 1.0f;
    float postGain = 0.5f;
    float wetDry = 1.0f;
    std::array<std::int32_t, 128> table{};
    std::int32_t stepL = -1, stepR = -1;  // steps of the latest shaped frame
    StraightforwardFilter preL, preR, postL, postR;

private:
    void processSample(float& l, float& r);
};

}  // namespace grizzlewick
