// The module's one factory: one class, the effect component.
#pragma once

#include <atomic>

#include "plugin/vst3/factory_interfaces.h"

namespace grizzlewick::vst3 {

class Factory final : public IPluginFactory3 {
public:
    // Any thread: the module's factory, with a reference added for the caller.
    static Factory* instance();

    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    // Counted, but the factory lives as long as the module.
    uint32 GRZ_VST3_METHOD addRef() override;
    uint32 GRZ_VST3_METHOD release() override;

    // Any thread: fixed identity.
    tresult GRZ_VST3_METHOD getFactoryInfo(PFactoryInfo* info) override;
    int32 GRZ_VST3_METHOD countClasses() override;
    tresult GRZ_VST3_METHOD getClassInfo(int32 index, PClassInfo* info) override;
    tresult GRZ_VST3_METHOD getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult GRZ_VST3_METHOD getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    // The host's UI thread: a new component, handed out as the interface asked for.
    tresult GRZ_VST3_METHOD createInstance(FIDString cid, FIDString interfaceId, void** object) override;
    tresult GRZ_VST3_METHOD setHostContext(FUnknown* context) override;

private:
    Factory() = default;
    std::atomic<uint32> references{0};
};

}  // namespace grizzlewick::vst3
