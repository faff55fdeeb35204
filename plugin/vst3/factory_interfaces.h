// The module's factory and the base of every component: how a host lists the classes and
// makes instances. Factory structures have natural alignment.
#pragma once

#include "plugin/vst3/base.h"

namespace grizzlewick::vst3 {

// The host supplies this structure and reads it by offset, so field order and sizes are fixed. The
// texts take 64 + 256 + 128 = 448 bytes, which is where flags begins.
struct PFactoryInfo {
    static constexpr int32 kUnicode = 16;  // the classes' texts are available as UTF-16
    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};

struct PClassInfo {
    // The largest int32, meaning no practical limit on instances.
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
};

// Opens with the same fields as PClassInfo in the same order, so classFlags starts at 116, exactly
// where PClassInfo ends.
struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// Only name, vendor, version and sdkVersion are UTF-16. The name takes 128 bytes instead of 64,
// which moves classFlags from 116 to 52 + 128 = 180.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char category[32];
    char16 name[64];
    uint32 classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

// A changed field size or order stops the build here, instead of making hosts read the wrong
// bytes.
static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo");
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52, "PClassInfo");
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
                  offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
                  offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376,
              "PClassInfo2");
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, classFlags) == 180 &&
                  offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
                  offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568,
              "PClassInfoW");

// Hosts call through the virtual table, so the order of these methods is part of the binary
// contract: do not reorder them or insert new ones.
class IPluginFactory : public FUnknown {
public:
    static constexpr Uid iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
    virtual tresult GRZ_VST3_METHOD getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 GRZ_VST3_METHOD countClasses() = 0;
    virtual tresult GRZ_VST3_METHOD getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult GRZ_VST3_METHOD createInstance(FIDString cid, FIDString interfaceId, void** object) = 0;
};

// Deriving appends the new method after the inherited ones, so a host that knows only
// IPluginFactory can use the same pointer.
class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr Uid iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
    virtual tresult GRZ_VST3_METHOD getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    // Each interface hides its base's iid with its own, which is how queryInterface tells the
    // versions apart.
    static constexpr Uid iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
    virtual tresult GRZ_VST3_METHOD getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult GRZ_VST3_METHOD setHostContext(FUnknown* context) = 0;
};

// Hosts call initialize before other use of the object and terminate before letting it go.
class IPluginBase : public FUnknown {
public:
    static constexpr Uid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
    virtual tresult GRZ_VST3_METHOD initialize(FUnknown* context) = 0;
    virtual tresult GRZ_VST3_METHOD terminate() = 0;
};

}  // namespace grizzlewick::vst3
