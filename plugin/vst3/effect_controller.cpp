// The component's edit controller face: parameter list, texts, values and the editor's view.
#include <cstring>

#include "plugin/parameters.h"
#include "plugin/state_chunk.h"
#include "plugin/vst3/editor_view.h"
#include "plugin/vst3/effect_component.h"
#include "plugin/vst3/stream_io.h"
#include "plugin/vst3/text16.h"

namespace grizzlewick::vst3 {
namespace {

// ParamID is unsigned, so one comparison covers both ends: ids 0 to kNumParams − 1 pass. An id
// that passes serves directly as an index into kParameters and owner.controllerValues.
bool isParameter(ParamID id) { return id < static_cast<ParamID>(kNumParams); }

}  // namespace

// Identity, lifetime and set-up all go to the owner. The controller has no count of its own, so a
// release through this face drops a reference on the whole component.
tresult EffectComponent::Controller::queryInterface(const TUID interfaceId, void** object) {
    return owner.queryInterface(interfaceId, object);
}

uint32 EffectComponent::Controller::addRef() { return owner.addRef(); }

uint32 EffectComponent::Controller::release() { return owner.release(); }

tresult EffectComponent::Controller::initialize(FUnknown* context) { return owner.initialize(context); }

tresult EffectComponent::Controller::terminate() { return owner.terminate(); }

tresult EffectComponent::Controller::setComponentState(IBStream* state) {
    if (!state) return kInvalidArgument;
    // The component (the same object) has read these bytes already. A block it refused is
    // refused here too, so that the host learns that the preset or project was not loaded.
    unsigned char block[kStateChunkSize];
    // The block is read only to be judged; the values themselves come from the effect below. A
    // stream that ends early gives a smaller `got`, which isReadable receives as the length.
    const int32 got = readStream(*state, block, kStateChunkSize);
    if (got < 0 || !state::isReadable(block, got)) return kResultFalse;
    owner.takeValuesFromEffect();
    return kResultOk;
}

// A non-null stream is accepted but left unread, and getState likewise writes nothing: the values
// travel in the component's state.
tresult EffectComponent::Controller::setState(IBStream* state) { return state ? kResultOk : kInvalidArgument; }

tresult EffectComponent::Controller::getState(IBStream* state) { return state ? kResultOk : kInvalidArgument; }

int32 EffectComponent::Controller::getParameterCount() { return kNumParams; }

tresult EffectComponent::Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex >= kNumParams) return kInvalidArgument;
    const grizzlewick::ParameterInfo& p = kParameters[paramIndex];
    // The id is the entry's own index, while the conversions below look up kParameters[id]. Each
    // entry's index must therefore equal its position in the table.
    info.id = static_cast<ParamID>(p.index);
    toText16(p.name, info.title);
    toText16(p.name, info.shortTitle);
    // toText16 reads its source without a null check, so a parameter without a label needs the
    // empty text.
    toText16(p.label ? p.label : "", info.units);
    info.stepCount = parameterSteps(p.kind);
    info.defaultNormalizedValue = p.defaultValue;
    info.unitId = 0;
    info.flags = ParameterInfo::kCanAutomate | (p.kind == ParameterKind::filterType ? ParameterInfo::kIsList : 0);
    return kResultOk;
}

tresult EffectComponent::Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (!string) return kInvalidArgument;
    // Emptied before the id is checked, so an unknown id still leaves the host a terminated text.
    string[0] = 0;
    if (!isParameter(id)) return kInvalidArgument;
    char text[kParameterTextSize];
    const bool said = owner.effect().parameterText(static_cast<int32>(id), static_cast<float>(valueNormalized), text);
    // The text is copied even when `said` is false, so parameterText must leave it zero-terminated
    // either way. The capacity is spelled out because a String128 parameter is really a pointer,
    // from which the array overload cannot deduce 128.
    toText16(text, string, 128);
    return said ? kResultOk : kResultFalse;
}

tresult EffectComponent::Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    if (!isParameter(id) || !string) return kInvalidArgument;
    char text[kParameterTextSize];
    float value = 0.0f;
    // The order matters: parameterValue may read `text` only once fromText16 has filled it. On
    // failure valueNormalized keeps what the host had in it.
    if (!fromText16(string, text, sizeof text) || !owner.effect().parameterValue(static_cast<int32>(id), text, value))
        return kResultFalse;
    valueNormalized = value;
    return kResultOk;
}

// There is no error code to return here, so a value for an unknown id comes back unchanged, as it
// does in plainParamToNormalized.
ParamValue EffectComponent::Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    return isParameter(id) ? plainValueOf(kParameters[id].kind, valueNormalized) : valueNormalized;
}

ParamValue EffectComponent::Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    return isParameter(id) ? normalisedValueOf(kParameters[id].kind, plainValue) : plainValue;
}

ParamValue EffectComponent::Controller::getParamNormalized(ParamID id) {
    return isParameter(id) ? owner.controllerValues[id].load() : 0.0;
}

tresult EffectComponent::Controller::setParamNormalized(ParamID id, ParamValue value) {
    if (!isParameter(id)) return kInvalidArgument;
    owner.controllerValues[id] = value;
    // This goes to showParameter, not to setParameter, which process calls for the changes queued
    // with each block.
    owner.effect().showParameter(static_cast<int32>(id), static_cast<float>(value));
    return kResultOk;
}

tresult EffectComponent::Controller::setComponentHandler(IComponentHandler* newHandler) {
    if (newHandler == owner.handler) return kResultOk;
    // The new handler gains its reference before the old one loses its own, and the owner holds
    // exactly one on whatever it stores. Null just drops the old handler.
    if (newHandler) newHandler->addRef();
    if (owner.handler) owner.handler->release();
    owner.handler = newHandler;
    return kResultOk;
}

IPlugView* EffectComponent::Controller::createView(FIDString name) {
    if (!name || std::strcmp(name, kEditorViewName) != 0) return nullptr;
    return EditorView::create(owner);
}

}  // namespace grizzlewick::vst3
