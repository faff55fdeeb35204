// The component's audio side: stereo in, stereo out, 32-bit samples, parameter changes at
// their sample offsets.
#include <cstring>

#include "dsp/float_mode.h"
#include "plugin/vst3/effect_component.h"
#include "plugin/vst3/parameter_changes.h"

namespace grizzlewick::vst3 {
namespace {

// The main bus's channel buffers, if it has the effect's channels in 32 bits.
float** stereoBuffers(const AudioBusBuffers* buses, int32 count, int32 channels) {
    if (!buses || count < 1 || buses[0].numChannels < channels || !buses[0].channelBuffers32) return nullptr;
    for (int32 c = 0; c < channels; ++c)
        if (!buses[0].channelBuffers32[c]) return nullptr;
    return buses[0].channelBuffers32;
}

}  // namespace

tresult EffectComponent::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                            int32 numOuts) {
    const bool stereo = inputs && outputs && numIns == 1 && numOuts == 1 && inputs[0] == kStereo &&
                        outputs[0] == kStereo;
    return stereo ? kResultTrue : kResultFalse;  // the effect is stereo only
}

tresult EffectComponent::getBusArrangement(int32 direction, int32 index, SpeakerArrangement& arrangement) {
    if (index != 0 || (direction != kInput && direction != kOutput)) return kInvalidArgument;
    arrangement = kStereo;
    return kResultOk;
}

tresult EffectComponent::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 EffectComponent::getLatencySamples() { return 0; }

uint32 EffectComponent::getTailSamples() { return 0; }

tresult EffectComponent::setupProcessing(ProcessSetup& setup) {
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    embedded->setSampleRate(setup.sampleRate);
    embedded->setMaxBlockSize(setup.maxSamplesPerBlock);
    return kResultOk;
}

tresult EffectComponent::setProcessing(TBool) { return kResultOk; }

tresult EffectComponent::process(ProcessData& data) {
    const ScopedFloatMode mode;  // the host's values become the effect's floats in its mode too
    const int32 frames = data.numSamples > 0 ? data.numSamples : 0;
    const bool samples32 = data.symbolicSampleSize == kSample32;
    float** in = samples32 ? stereoBuffers(data.inputs, data.numInputs, kNumInputs) : nullptr;
    float** out = samples32 ? stereoBuffers(data.outputs, data.numOutputs, kNumOutputs) : nullptr;
    EmbeddedEffect& effect = *embedded;
    const auto apply = [&effect](int32 index, ParamValue value) {
        effect.setParameter(index, static_cast<float>(value));
    };
    if (in && out) {
        processWithChanges(data.inputParameterChanges, frames, apply, [&](int32 start, int32 count) {
            const float* ins[kNumInputs] = {in[0] + start, in[1] + start};
            float* outs[kNumOutputs] = {out[0] + start, out[1] + start};
            effect.process(ins, outs, count);
        });
        data.outputs[0].silenceFlags = 0;
        return kResultOk;
    }
    // No audio to work on: the changes still hold from here on, and outputs we cannot fill
    // are silent rather than left as they were.
    processWithChanges(data.inputParameterChanges, 0, apply, [](int32, int32) {});
    if (samples32 && data.outputs && frames > 0) {
        for (int32 b = 0; b < data.numOutputs; ++b) {
            AudioBusBuffers& bus = data.outputs[b];
            if (!bus.channelBuffers32) continue;
            for (int32 c = 0; c < bus.numChannels; ++c)
                if (bus.channelBuffers32[c]) std::memset(bus.channelBuffers32[c], 0, sizeof(float) * frames);
            bus.silenceFlags = bus.numChannels >= 64 ? ~uint64{0} : (uint64{1} << bus.numChannels) - 1;
        }
    }
    return kResultOk;
}

}  // namespace grizzlewick::vst3
