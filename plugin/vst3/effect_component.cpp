// The component's life, its faces, buses and saved state.
#include "plugin/vst3/effect_component.h"

#include <new>

#include "plugin/parameters.h"
#include "plugin/vst3/stream_io.h"
#include "plugin/vst3/text16.h"
#include "plugin/vst3/vst3_identity.h"

namespace grizzlewick::vst3 {

EffectComponent* EffectComponent::create() {
    std::unique_ptr<EmbeddedEffect> effect = EmbeddedEffect::create();
    if (!effect) return nullptr;
    return new (std::nothrow) EffectComponent(std::move(effect));
}

// Copies the values first and listens second, so the controller's copy is complete before the
// first gesture can arrive.
EffectComponent::EffectComponent(std::unique_ptr<EmbeddedEffect> effect) : embedded(std::move(effect)) {
    takeValuesFromEffect();
    embedded->setEditListener(this);
}

EffectComponent::~EffectComponent() {
    // Detached before the handler is released, so no gesture can reach a handler this object no
    // longer holds.
    embedded->setEditListener(nullptr);
    if (handler) handler->release();
    // Still held if the host called terminate fewer times than initialize.
    if (context) context->release();
}

tresult EffectComponent::queryInterface(const TUID interfaceId, void** object) {
    if (!object) return kInvalidArgument;
    void* face = nullptr;
    // FUnknown and IPluginBase resolve to the IComponent face, so asking for FUnknown here yields
    // one stable address, by which a host can compare objects.
    if (isInterface<FUnknown>(interfaceId) || isInterface<IPluginBase>(interfaceId) ||
        isInterface<IComponent>(interfaceId))
        face = static_cast<IComponent*>(this);
    else if (isInterface<IAudioProcessor>(interfaceId))
        face = static_cast<IAudioProcessor*>(this);
    else if (isInterface<IEditController>(interfaceId))
        face = static_cast<IEditController*>(&controller);
    *object = face;
    if (!face) return kNoInterface;
    addRef();
    return kResultOk;
}

tresult EffectComponent::initialize(FUnknown* hostContext) {
    // Counts each call but takes the context from the first alone: after two calls with contexts A
    // and B the count is 2 and A is held. A null first context is not replaced by a later one
    // until the count has returned to zero.
    if (initializations++ == 0 && hostContext) {
        hostContext->addRef();
        context = hostContext;
    }
    return kResultOk;
}

tresult EffectComponent::terminate() {
    // Unmatched calls are refused, which keeps the count from going negative.
    if (initializations == 0) return kResultFalse;
    if (--initializations == 0 && context) {
        context->release();
        context = nullptr;
    }
    return kResultOk;
}

tresult EffectComponent::getControllerClassId(TUID) {
    return kNotImplemented;  // no separate controller: query this object for IEditController
}

tresult EffectComponent::setIoMode(int32) { return kNotImplemented; }

// One audio bus each way and no event buses, so 0 is the sole index that getBusInfo and
// activateBus accept.
int32 EffectComponent::getBusCount(int32 type, int32 direction) {
    return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult EffectComponent::getBusInfo(int32 type, int32 direction, int32 index, BusInfo& bus) {
    if (type != kAudio || index != 0 || (direction != kInput && direction != kOutput)) return kInvalidArgument;
    bus.mediaType = kAudio;
    bus.direction = direction;
    bus.channelCount = direction == kInput ? kNumInputs : kNumOutputs;
    toText16(direction == kInput ? kInputBusName : kOutputBusName, bus.name);
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult EffectComponent::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult EffectComponent::activateBus(int32 type, int32 direction, int32 index, TBool) {
    if (type != kAudio || index != 0 || (direction != kInput && direction != kOutput)) return kInvalidArgument;
    return kResultOk;  // the main buses are always in use
}

tresult EffectComponent::setActive(TBool state) {
    embedded->setActive(state != 0);
    return kResultOk;
}

tresult EffectComponent::setState(IBStream* state) {
    if (!state) return kInvalidArgument;
    // A count below the block size is not an error at this point: restoreState gets the count
    // along with the bytes and decides.
    const int32 got = readStream(*state, stateBuffer, kStateChunkSize);
    // A stream that fails, or a block the effect cannot read (a damaged or foreign preset
    // file, say), is refused: the current settings stay.
    if (got < 0 || !embedded->restoreState(stateBuffer, got)) return kResultFalse;
    // The effect now has new settings; without this copy the controller would go on holding the
    // old ones.
    takeValuesFromEffect();
    return kResultOk;
}

tresult EffectComponent::getState(IBStream* state) {
    if (!state) return kInvalidArgument;
    const void* block = nullptr;
    const std::int32_t size = embedded->saveState(&block);
    if (size <= 0) return kOutOfMemory;
    return writeStream(*state, static_cast<const unsigned char*>(block), size) ? kResultOk : kResultFalse;
}

void EffectComponent::takeValuesFromEffect() {
    for (int i = 0; i < kNumParams; ++i) controllerValues[i] = embedded->getParameter(i);
}

bool EffectComponent::claimView(EditorView* newView) {
    if (view) return false;
    view = newView;
    return true;
}

void EffectComponent::releaseView(EditorView* oldView) {
    // The comparison matters for a view that claimView refused: its destructor calls this too, and
    // must not free the slot of the view being shown.
    if (view == oldView) view = nullptr;
}

// The editor's gestures on the nine parameters; the shaper's table (tag 10) is not a
// parameter: the host learns it from the saved state.
void EffectComponent::beginEdit(std::int32_t index) {
    // With nine parameters, indices 0 to 8 pass; the table's 10 is dropped here and in the two
    // methods below.
    if (handler && index >= 0 && index < kNumParams) handler->beginEdit(static_cast<ParamID>(index));
}

void EffectComponent::performEdit(std::int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    // Stored even when there is no handler, so the controller's value follows the editor.
    controllerValues[index] = value;
    if (handler) handler->performEdit(static_cast<ParamID>(index), value);
}

void EffectComponent::endEdit(std::int32_t index) {
    if (handler && index >= 0 && index < kNumParams) handler->endEdit(static_cast<ParamID>(index));
}

}  // namespace grizzlewick::vst3
