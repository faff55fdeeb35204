// The audio path's entry and the hand-over of filter coefficients to it.
#include "dsp/shaper_step.h"
#include "plugin/zorblin_process_block.h"

namespace grizzlewick {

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

Zorblin::RunSettings Zorblin::runSettings() const {
    return RunSettings{gainL,        gainR,          postGain,      preFilterOn,
                         shaperSw == 1.0f, postFilterOn, preFilterType, postFilterType};
}

void Zorblin::processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) {
    processBlock<false>(inputs, outputs, sampleFrames);
}

}  // namespace grizzlewick
