// The edit controller: the parameters as the host lists, shows and sets them, and the host's
// handler that records the editor's gestures.
#pragma once

#include "plugin/vst3/component_interfaces.h"

namespace grizzlewick::vst3 {

struct ParameterInfo {
    // The flags are single bits, to be combined with |: an automatable list parameter has 1 | 8 =
    // 9.
    static constexpr int32 kCanAutomate = 1;
    static constexpr int32 kIsReadOnly = 2;
    static constexpr int32 kIsWrapAround = 4;
    static constexpr int32 kIsList = 8;
    static constexpr int32 kIsHidden = 16;
    static constexpr int32 kIsProgramChange = 1 << 15;
    static constexpr int32 kIsBypass = 1 << 16;
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32 stepCount;  // 0: continuous; n: n + 1 discrete values
    ParamValue defaultNormalizedValue;
    int32 unitId;  // 0: the root unit
    int32 flags;
};

// The id and three 256-byte texts put stepCount at 4 + 768 = 772. The double then starts at 776 =
// 97 × 8, already aligned, so no padding appears. unitId follows at 784 and flags at 788, and the
// total of 792 is again a multiple of 8.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, stepCount) == 772 &&
                  offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, flags) == 788,
              "ParameterInfo");

// A gesture is a beginEdit, the performEdit calls with normalised values and an endEdit, all with
// the same id. EffectComponent passes the editor's gestures on through these three.
class IComponentHandler : public FUnknown {
public:
    static constexpr Uid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
    virtual tresult GRZ_VST3_METHOD beginEdit(ParamID id) = 0;
    virtual tresult GRZ_VST3_METHOD performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult GRZ_VST3_METHOD endEdit(ParamID id) = 0;
    virtual tresult GRZ_VST3_METHOD restartComponent(int32 flags) = 0;
};

// Declaring the name is enough here, since createView just returns a pointer, and it keeps the
// view header out.
class IPlugView;

class IEditController : public IPluginBase {
public:
    static constexpr Uid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
    virtual tresult GRZ_VST3_METHOD setComponentState(IBStream* state) = 0;
    virtual tresult GRZ_VST3_METHOD setState(IBStream* state) = 0;
    virtual tresult GRZ_VST3_METHOD getState(IBStream* state) = 0;
    virtual int32 GRZ_VST3_METHOD getParameterCount() = 0;
    virtual tresult GRZ_VST3_METHOD getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // As a parameter, String128 decays to a plain pointer: the compiler checks no length, so the
    // caller must supply room for 128 units.
    virtual tresult GRZ_VST3_METHOD getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult GRZ_VST3_METHOD getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue GRZ_VST3_METHOD normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue GRZ_VST3_METHOD plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue GRZ_VST3_METHOD getParamNormalized(ParamID id) = 0;
    virtual tresult GRZ_VST3_METHOD setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult GRZ_VST3_METHOD setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* GRZ_VST3_METHOD createView(FIDString name) = 0;
};

}  // namespace grizzlewick::vst3
