// The module's one factory: one class, the effect component.
#pragma once

#include "plugin/vst3/factory_interfaces.h"
#include "plugin/vst3/ref_counted.h"

namespace grizzlewick::vst3 {

class Factory final : public RefCounted<Factory, IPluginFactory3> {
public:
    // Any thread: the module's factory, with a reference added for the caller.
    static Factory* instance();

    // Counted (RefCounted), but the factory lives as long as the module.
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;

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
    Factory() : RefCounted(Lifetime::Module) {}
};

}  // namespace grizzlewick::vst3
