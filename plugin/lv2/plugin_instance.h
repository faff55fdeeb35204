// One instance of the LV2 plug-in: the embedded effect with its ports. The control ports are
// read at the start of every run and each value that changed since the previous run goes to
// the effect as a parameter change; the saved state is the effect's whole block as one
// property; an editor UI of this bundle reaches the effect through the instance.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>

#include "plugin/embedded_effect.h"
#include "plugin/identity.h"

namespace grizzlewick::lv2 {

class EditorUi;

class PluginInstance {
public:
    // Instantiation thread. Null (and a message in the host's log) when the effect cannot be
    // made. The sample rate is stored as the VST 2.4 module stores the host's.
    static PluginInstance* create(double sampleRate, const LV2_Feature* const* features);
    // Instantiation thread: closes an editor still open and tells its UI.
    ~PluginInstance();

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // Audio thread (or before activation); never allocates or locks.
    void connect(std::uint32_t port, void* data);
    // Instantiation thread: the effect's resume and suspend.
    void activate();
    void deactivate();
    // Audio thread; never allocates or locks. Any frame count; a run whose audio ports are not
    // all connected still applies the controls but processes nothing. Computes in the
    // effect's floating-point mode, not the thread's.
    void run(std::uint32_t frames);

    // Any non-audio thread, also while running: the block, as one atom:Chunk property.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // Instantiation thread: restores the property as the VST 2.4 module restores a block. A
    // missing, damaged or foreign property is refused and changes nothing.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    EmbeddedEffect& effect() { return *embedded; }
    // UI thread: the one UI that holds the editor. attachUi fails while another holds it.
    bool attachUi(EditorUi* ui);
    void detachUi(const EditorUi* ui);

private:
    PluginInstance(std::unique_ptr<EmbeddedEffect> effect, const LV2_Feature* const* features);

    std::unique_ptr<EmbeddedEffect> embedded;
    const float* controls[kNumParams] = {};
    float applied[kNumParams];  // the value each control had when it last went to the effect
    const float* inputs[kNumInputs] = {};
    float* outputs[kNumOutputs] = {};
    LV2_URID stateKey = 0;  // 0: the host maps no URIDs, so there is no saved state
    LV2_URID chunkType = 0;
    EditorUi* ui = nullptr;
};

}  // namespace grizzlewick::lv2
