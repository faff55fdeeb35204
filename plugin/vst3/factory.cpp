/*
 * Describes the module's single class to a host and builds instances of it. instance() hands out
 * one static object whose count can fall to zero without deleting it. Each class-info method
 * clears the host's structure, has fillClassBasics write the fields common to all versions, then
 * adds its own texts in 8-bit or UTF-16 form. createInstance makes a component and lets that
 * component's queryInterface pick the pointer returned.
 */
#include "plugin/vst3/factory.h"

#include <cstring>

#include "plugin/identity.h"
#include "plugin/vst3/effect_component.h"
#include "plugin/vst3/text16.h"
#include "plugin/vst3/vst3_identity.h"

namespace grizzlewick::vst3 {
namespace {

// A template because the three class structures share these field names but no base type. The
// category is 8-bit even in PClassInfoW, so copyText fits all three.
template <typename Info>
void fillClassBasics(Info& info) {
    std::memcpy(info.cid, kClassId.bytes, sizeof info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyText(kComponentCategory, info.category);
}

}  // namespace

Factory* Factory::instance() {
    static Factory factory;
    // The static starts with a count of zero, so this is the caller's reference: the first call
    // leaves the count at 1.
    factory.addRef();
    return &factory;
}

tresult Factory::queryInterface(const TUID interfaceId, void** object) {
    if (!object) return kInvalidArgument;
    // The four interfaces form a single inheritance chain, so one IPluginFactory3 pointer serves
    // for each of them.
    if (isInterface<FUnknown>(interfaceId) || isInterface<IPluginFactory>(interfaceId) ||
        isInterface<IPluginFactory2>(interfaceId) || isInterface<IPluginFactory3>(interfaceId)) {
        *object = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult Factory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    // Clearing first leaves url and email as empty texts.
    std::memset(info, 0, sizeof *info);
    copyText(kVendorString, info->vendor);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

int32 Factory::countClasses() { return 1; }

tresult Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (!info || index != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    fillClassBasics(*info);
    copyText(kEffectName, info->name);
    return kResultOk;
}

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (!info || index != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    fillClassBasics(*info);
    copyText(kEffectName, info->name);
    info->classFlags = kClassFlags;
    copyText(kSubCategories, info->subCategories);
    copyText(kVendorString, info->vendor);
    copyText(kVersionText.text, info->version);
    copyText(kInterfaceVersion, info->sdkVersion);
    return kResultOk;
}

tresult Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (!info || index != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    fillClassBasics(*info);
    toText16(kEffectName, info->name);
    info->classFlags = kClassFlags;
    copyText(kSubCategories, info->subCategories);
    toText16(kVendorString, info->vendor);
    toText16(kVersionText.text, info->version);
    toText16(kInterfaceVersion, info->sdkVersion);
    return kResultOk;
}

tresult Factory::createInstance(FIDString cid, FIDString interfaceId, void** object) {
    if (!object) return kInvalidArgument;
    *object = nullptr;
    if (!kClassId.is(cid)) return kNoInterface;
    EffectComponent* component = EffectComponent::create();
    if (!component) return kOutOfMemory;
    // The result is kept in a local because the component may be gone after the release: if the
    // interface was refused, that release drops the last reference.
    const tresult result = component->queryInterface(interfaceId, object);
    component->release();  // the reference the caller got, if any, keeps it
    return result;
}

tresult Factory::setHostContext(FUnknown*) { return kResultOk; }

}  // namespace grizzlewick::vst3
