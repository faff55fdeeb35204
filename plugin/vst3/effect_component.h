// Grizzlewick as a VST 3 component: processor and edit controller in one object around the
// effect that the VST 2.4 module hands out (EmbeddedEffect). The controller is a face of its
// own with its own virtual table, since IComponent and IEditController both declare
// setState and getState with the same signature; every face shares one reference count and
// answers queryInterface for all of them.
//
// Parameters: the processor applies the host's changes inside process() at their sample
// offsets; the controller keeps the values the host last gave it (what it shows and reports)
// and moves the editor's controls. The editor itself edits the effect directly, as in the
// VST 2.4 module, and its gestures go to the host's component handler.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "dsp/relaxed.h"
#include "plugin/embedded_effect.h"
#include "plugin/identity.h"
#include "plugin/vst3/controller_interfaces.h"
#include "plugin/vst3/processor_interfaces.h"
#include "plugin/vst3/ref_counted.h"
#include "plugin/zorblin.h"

namespace grizzlewick::vst3 {

class EditorView;

class EffectComponent final : public RefCounted<EffectComponent, IComponent, IAudioProcessor>,
                              private EditListener {
public:
    // The host's UI thread (createInstance). Holds one reference; null without memory.
    static EffectComponent* create();

    EffectComponent(const EffectComponent&) = delete;
    EffectComponent& operator=(const EffectComponent&) = delete;

    // Any thread. Every face shares the one reference count (RefCounted).
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;

    // UI thread. Any number of times, through either face (a host may initialize the
    // controller face of a single component once more); each terminate undoes one.
    tresult GRZ_VST3_METHOD initialize(FUnknown* context) override;
    tresult GRZ_VST3_METHOD terminate() override;

    // IComponent. UI thread; the state operations on any non-audio thread.
    tresult GRZ_VST3_METHOD getControllerClassId(TUID classId) override;
    tresult GRZ_VST3_METHOD setIoMode(int32 mode) override;
    int32 GRZ_VST3_METHOD getBusCount(int32 type, int32 direction) override;
    tresult GRZ_VST3_METHOD getBusInfo(int32 type, int32 direction, int32 index, BusInfo& bus) override;
    tresult GRZ_VST3_METHOD getRoutingInfo(RoutingInfo& in, RoutingInfo& out) override;
    tresult GRZ_VST3_METHOD activateBus(int32 type, int32 direction, int32 index, TBool state) override;
    tresult GRZ_VST3_METHOD setActive(TBool state) override;
    // The 564-byte saved-state block, exactly as the VST 2.4 module's chunk: read up to its
    // size from the stream's position. A short, foreign or empty stream is refused
    // (kResultFalse) and changes nothing.
    tresult GRZ_VST3_METHOD setState(IBStream* state) override;
    tresult GRZ_VST3_METHOD getState(IBStream* state) override;

    // IAudioProcessor. Set-up calls on the UI thread while not processing.
    tresult GRZ_VST3_METHOD setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                               SpeakerArrangement* outputs, int32 numOuts) override;
    tresult GRZ_VST3_METHOD getBusArrangement(int32 direction, int32 index, SpeakerArrangement& arrangement) override;
    tresult GRZ_VST3_METHOD canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 GRZ_VST3_METHOD getLatencySamples() override;
    tresult GRZ_VST3_METHOD setupProcessing(ProcessSetup& setup) override;
    tresult GRZ_VST3_METHOD setProcessing(TBool state) override;
    // Audio thread; never allocates or locks. Stereo 32-bit buffers (in place too); a call
    // without them (a parameter flush, zero channels) applies the changes and clears whatever
    // 32-bit outputs it has. Computes in the effect's floating-point mode, not the thread's.
    tresult GRZ_VST3_METHOD process(ProcessData& data) override;
    uint32 GRZ_VST3_METHOD getTailSamples() override;

    IEditController* controllerFace() { return &controller; }
    EmbeddedEffect& effect() { return *embedded; }
    FUnknown* hostContext() const { return context; }
    // UI thread: the view being shown, which the effect has only one of (EditorView).
    bool claimView(EditorView* view);
    void releaseView(EditorView* view);

private:
    // The edit controller face. UI thread unless noted.
    class Controller final : public IEditController {
    public:
        explicit Controller(EffectComponent& owner) : owner(owner) {}
        tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
        uint32 GRZ_VST3_METHOD addRef() override;
        uint32 GRZ_VST3_METHOD release() override;
        tresult GRZ_VST3_METHOD initialize(FUnknown* context) override;
        tresult GRZ_VST3_METHOD terminate() override;
        // The component's block, handed on by the host: the controller's values follow it. A
        // block the component refuses is refused here too (kResultFalse), nothing changed.
        tresult GRZ_VST3_METHOD setComponentState(IBStream* state) override;
        // The controller has no state of its own: nothing is read or written.
        tresult GRZ_VST3_METHOD setState(IBStream* state) override;
        tresult GRZ_VST3_METHOD getState(IBStream* state) override;
        int32 GRZ_VST3_METHOD getParameterCount() override;
        tresult GRZ_VST3_METHOD getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
        // The VST 2.4 module's 8-character display texts, and their inverse.
        tresult GRZ_VST3_METHOD getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
        tresult GRZ_VST3_METHOD getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
        // Plain values: the switch's 0 or 1 and the filters' response number as the effect
        // reads them; the normalised value elsewhere.
        ParamValue GRZ_VST3_METHOD normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
        ParamValue GRZ_VST3_METHOD plainParamToNormalized(ParamID id, ParamValue plainValue) override;
        // Any thread: the value the host last gave the controller (or the state set).
        ParamValue GRZ_VST3_METHOD getParamNormalized(ParamID id) override;
        // Any thread; never blocks. Records the value and moves the editor's control; the
        // effect gets it from the host's parameter changes in process().
        tresult GRZ_VST3_METHOD setParamNormalized(ParamID id, ParamValue value) override;
        tresult GRZ_VST3_METHOD setComponentHandler(IComponentHandler* handler) override;
        // The editor's view ("editor"), one at a time; null for any other name.
        IPlugView* GRZ_VST3_METHOD createView(FIDString name) override;

    private:
        EffectComponent& owner;
    };

    friend RefCounted;  // deletes it
    explicit EffectComponent(std::unique_ptr<EmbeddedEffect> effect);
    ~EffectComponent();

    // The controller's values from the effect's (after a state was loaded).
    void takeValuesFromEffect();
    // EditListener: the editor's gestures, to the host's component handler. UI thread.
    void beginEdit(std::int32_t index) override;
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t index) override;

    std::unique_ptr<EmbeddedEffect> embedded;
    Controller controller{*this};
    FUnknown* context = nullptr;  // the host's, held from the first initialize to the last terminate
    int initializations = 0;
    IComponentHandler* handler = nullptr;  // held
    EditorView* view = nullptr;            // not held: the view holds us
    std::array<Relaxed<double>, kNumParams> controllerValues;
    unsigned char stateBuffer[kStateChunkSize];  // a block on its way in
};

}  // namespace grizzlewick::vst3
