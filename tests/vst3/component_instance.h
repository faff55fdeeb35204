// One instance of a VST 3 bundle's effect as a host of a single component holds it: the
// component with its processor and controller faces, initialized and terminated in the order
// hosts keep, started for 32-bit stereo at 44.1 kHz, its state saved and handed back.
#pragma once

#include <cstring>
#include <vector>

#include "plugin/vst3/factory_interfaces.h"
#include "tests/vst3/host_objects.h"

namespace grizzlewick::testing {

struct ComponentInstance {
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    HostContext context;

    ComponentInstance(IPluginFactory* factory, const char* cid) {
        void* made = nullptr;
        if (factory->createInstance(cid, IComponent::iid.data(), &made) != kResultOk || !made) return;
        component = static_cast<IComponent*>(made);
        if (component->queryInterface(IAudioProcessor::iid.data(), &made) == kResultOk) processor = static_cast<IAudioProcessor*>(made);
        if (component->queryInterface(IEditController::iid.data(), &made) == kResultOk) controller = static_cast<IEditController*>(made);
        component->initialize(&context);
        // A host of a single component initializes its controller face too.
        if (controller) controller->initialize(&context);
    }
    ~ComponentInstance() {
        if (controller) {
            controller->setComponentHandler(nullptr);
            controller->terminate();
            controller->release();
        }
        if (processor) processor->release();
        if (component) {
            component->terminate();
            component->release();
        }
    }
    bool valid() const { return component && processor && controller; }

    void start(int32 maxBlock) {
        ProcessSetup setup{kRealtime, kSample32, maxBlock, 44100.0};
        processor->setupProcessing(setup);
        SpeakerArrangement stereo = kStereo;
        processor->setBusArrangements(&stereo, 1, &stereo, 1);
        component->setActive(1);
        processor->setProcessing(1);
    }
    void stop() {
        processor->setProcessing(0);
        component->setActive(0);
    }
    tresult process(float* inL, float* inR, float* outL, float* outR, int32 frames, IParameterChanges* changes) {
        return processStereo(*processor, inL, inR, outL, outR, frames, changes);
    }
    std::vector<unsigned char> state() {
        MemoryStream s;
        return component->getState(&s) == kResultOk ? s.bytes : std::vector<unsigned char>{};
    }
    tresult load(const std::vector<unsigned char>& bytes) {
        MemoryStream s(bytes);
        const tresult r = component->setState(&s);
        s.position = 0;
        controller->setComponentState(&s);  // as hosts hand the same bytes on
        return r;
    }
};

// The effect class: the one "Audio Module Class" of the factory.
inline bool findClass(IPluginFactory* factory, PClassInfo& info) {
    for (int32 i = 0; i < factory->countClasses(); ++i)
        if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, "Audio Module Class") == 0)
            return true;
    return false;
}

}  // namespace grizzlewick::testing
