// The component as the host sees it first: buses, activation and the saved state, which
// travels through the host's byte stream.
#pragma once

#include "plugin/vst3/factory_interfaces.h"

namespace grizzlewick::vst3 {

// Media types, bus directions and bus types.
constexpr int32 kAudio = 0;
constexpr int32 kEvent = 1;
constexpr int32 kInput = 0;
constexpr int32 kOutput = 1;
constexpr int32 kMain = 0;
constexpr int32 kAux = 1;

// Crosses the binary boundary by reference, so field order and widths are part of the interface.
// Every field is a 4-byte integer or a run of 2-byte text units, which leaves no padding between
// them.
struct BusInfo {
    static constexpr uint32 kDefaultActive = 1;
    int32 mediaType;
    int32 direction;
    int32 channelCount;
    String128 name;
    int32 busType;
    uint32 flags;
};

struct RoutingInfo {
    int32 mediaType;
    int32 busIndex;
    int32 channel;
};

// Three 4-byte fields end at 12 and the name adds 128 × 2 = 256 bytes, so busType starts at 268
// and flags at 272, ending at 276.
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, busType) == 268, "BusInfo");
static_assert(sizeof(RoutingInfo) == 12, "RoutingInfo");

// Counts and positions come back through pointers, apart from the result code, so a caller can
// tell how much was moved as well as whether the call succeeded.
class IBStream : public FUnknown {
public:
    static constexpr Uid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
    enum SeekMode : int32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };
    virtual tresult GRZ_VST3_METHOD read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult GRZ_VST3_METHOD write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult GRZ_VST3_METHOD seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult GRZ_VST3_METHOD tell(int64* position) = 0;
};

// The order of these methods is fixed: a host calls by slot number, after the slots of FUnknown
// and IPluginBase, so a moved or inserted line would make it reach the wrong function.
class IComponent : public IPluginBase {
public:
    static constexpr Uid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
    virtual tresult GRZ_VST3_METHOD getControllerClassId(TUID classId) = 0;
    virtual tresult GRZ_VST3_METHOD setIoMode(int32 mode) = 0;
    virtual int32 GRZ_VST3_METHOD getBusCount(int32 type, int32 direction) = 0;
    virtual tresult GRZ_VST3_METHOD getBusInfo(int32 type, int32 direction, int32 index, BusInfo& bus) = 0;
    virtual tresult GRZ_VST3_METHOD getRoutingInfo(RoutingInfo& in, RoutingInfo& out) = 0;
    virtual tresult GRZ_VST3_METHOD activateBus(int32 type, int32 direction, int32 index, TBool state) = 0;
    virtual tresult GRZ_VST3_METHOD setActive(TBool state) = 0;
    virtual tresult GRZ_VST3_METHOD setState(IBStream* state) = 0;
    virtual tresult GRZ_VST3_METHOD getState(IBStream* state) = 0;
};

}  // namespace grizzlewick::vst3
