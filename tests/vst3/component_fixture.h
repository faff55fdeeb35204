// A VST 3 component made as the factory makes it, beside a VST 2.4 instance of the same effect
// (EffectTest's `record`) to compare with, and the host objects a test hands it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "plugin/vst3/effect_component.h"
#include "plugin/vst3/factory.h"
#include "plugin/vst3/vst3_identity.h"
#include "tests/support/effect_fixture.h"
#include "tests/vst3/host_objects.h"

namespace grizzlewick::testing {

class ComponentTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        factory = vst3::Factory::instance();
        void* made = nullptr;
        ASSERT_EQ(factory->createInstance(vst3::kClassId.data(), IComponent::iid.data(), &made), kResultOk);
        component = static_cast<IComponent*>(made);
        ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.data(), &made), kResultOk);
        processor = static_cast<IAudioProcessor*>(made);
        ASSERT_EQ(component->queryInterface(IEditController::iid.data(), &made), kResultOk);
        controller = static_cast<IEditController*>(made);
        ASSERT_EQ(component->initialize(&context), kResultOk);
    }
    void TearDown() override {
        if (component) {
            component->terminate();
            controller->release();
            processor->release();
            component->release();
        }
        if (factory) factory->release();
        EffectTest::TearDown();
    }

    // One call of process() over stereo buffers (in place when out is in), with the changes.
    tresult process(std::vector<float>& inL, std::vector<float>& inR, std::vector<float>& outL,
                    std::vector<float>& outR, int32 frames, IParameterChanges* changes = nullptr) {
        return processStereo(*processor, inL.data(), inR.data(), outL.data(), outR.data(), frames, changes);
    }

    // The saved-state block through getState.
    std::vector<unsigned char> savedState() {
        MemoryStream stream;
        EXPECT_EQ(component->getState(&stream), kResultOk);
        return stream.bytes;
    }

    // What the VST 2.4 module shows for a value of a parameter.
    std::string vstDisplay(int32 index, float value) {
        record->setParameter(record, index, value);
        char text[64] = "";
        dispatch(vst::effGetParamDisplay, index, 0, text);
        return text;
    }

    HostContext context;
    IPluginFactory3* factory = nullptr;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
};

}  // namespace grizzlewick::testing
