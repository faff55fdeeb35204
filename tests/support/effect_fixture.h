// A ZorblinEdit created as the entry point creates it, with a recording host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "plugin/zorblin_edit.h"
#include "tests/support/recording_host.h"

namespace grizzlewick::testing {

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        effect = static_cast<ZorblinEdit*>(createEffectInstance(&RecordingHost::callback));
        ASSERT_NE(effect, nullptr);
        record = effect->getAeffect();
    }
    void TearDown() override {
        if (record) dispatch(vst::effClose);
    }

    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    // Runs one block through the record's processReplacing, separate buffers.
    void process(std::vector<float>& left, std::vector<float>& right, std::vector<float>& outL,
                 std::vector<float>& outR) {
        outL.assign(left.size(), 0.0f);
        outR.assign(right.size(), 0.0f);
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outL.data(), outR.data()};
        record->processReplacing(record, in, out, static_cast<vst::int32>(left.size()));
    }

    // One stereo frame through the chain; returns the output pair.
    std::pair<float, float> processFrame(float l, float r) {
        float inL = l, inR = r, outL = 0, outR = 0;
        float* in[2] = {&inL, &inR};
        float* out[2] = {&outL, &outR};
        record->processReplacing(record, in, out, 1);
        return {outL, outR};
    }

    RecordingHost host;
    ZorblinEdit* effect = nullptr;
    vst::AEffect* record = nullptr;
};

}  // namespace grizzlewick::testing
