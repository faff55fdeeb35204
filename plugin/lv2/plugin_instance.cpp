/*
 * Connects the host's ports to the embedded effect. The host's buffer pointers are only remembered
 * by connect; run then sends changed controls to the effect before it processes audio. The array
 * of applied values, compared bit by bit, decides what counts as changed. The instance also holds
 * the single slot for an editor UI, and the two clear their pointers to each other, whichever is
 * destroyed first.
 */
#include "plugin/lv2/plugin_instance.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <new>

#include "dsp/bits.h"
#include "dsp/float_mode.h"
#include "plugin/lv2/editor_ui.h"
#include "plugin/lv2/host_log.h"
#include "plugin/lv2/port_layout.h"
#include "plugin/lv2/uris.h"
#include "plugin/parameters.h"

namespace grizzlewick::lv2 {
namespace {

// The effect takes a signed frame count: a longer run goes in pieces.
constexpr std::uint32_t kLongestPiece = 1u << 30;

}  // namespace

PluginInstance* PluginInstance::create(double sampleRate, const LV2_Feature* const* features) {
    std::unique_ptr<EmbeddedEffect> effect = EmbeddedEffect::create();
    PluginInstance* made = effect ? new (std::nothrow) PluginInstance(std::move(effect), features) : nullptr;
    if (!made) HostLog(features).error("not enough memory for the effect");
    else made->embedded->setSampleRate(sampleRate);
    return made;
}

PluginInstance::PluginInstance(std::unique_ptr<EmbeddedEffect> effect, const LV2_Feature* const* features)
    : embedded(std::move(effect)) {
    // The effect starts at its defaults: a control still at its default changes nothing.
    for (const ParameterInfo& p : kParameters) applied[p.index] = p.defaultValue;
    if (const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map))) {
        if (map->map) {
            stateKey = map->map(map->handle, kStateUri);
            chunkType = map->map(map->handle, LV2_ATOM__Chunk);
        }
    }
}

PluginInstance::~PluginInstance() {
    // The effect is a member and outlives this body. The UI drops its pointer now, so its later
    // idle calls and destructor leave the effect alone.
    if (ui) ui->pluginGone();
}

void PluginInstance::connect(std::uint32_t port, void* data) {
    // With two inputs and two outputs, port 5 is control 1 and port 3 is output 1. A port past the
    // last control matches no branch and is ignored.
    const int parameter = parameterOf(port);
    if (parameter >= 0) {
        controls[parameter] = static_cast<const float*>(data);
        return;
    }
    // Inputs first, then outputs (kAudioPorts).
    if (port < static_cast<std::uint32_t>(kNumInputs))
        inputs[port] = static_cast<const float*>(data);
    else if (port < static_cast<std::uint32_t>(kNumAudioPorts))
        outputs[port - kNumInputs] = static_cast<float*>(data);
}

void PluginInstance::activate() { embedded->setActive(true); }

void PluginInstance::deactivate() { embedded->setActive(false); }

void PluginInstance::run(std::uint32_t frames) {
    const ScopedFloatMode mode;  // once for the controls and all pieces
    for (int parameter = 0; parameter < kNumParams; ++parameter) {
        // An unconnected control leaves the effect's own value in place.
        if (!controls[parameter]) continue;
        const float value = *controls[parameter];
        // Comparing bits keeps a NaN from counting as new in every run. Restoring a state does not
        // touch the applied values, so a port that has not moved does not overwrite what was
        // restored.
        if (floatBits(value) == floatBits(applied[parameter])) continue;
        applied[parameter] = value;
        embedded->setParameter(parameter, value);
    }
    // A run of 3000000000 frames goes as 1073741824 twice and then 852516352. Zero frames skip the
    // loop, with the controls already applied.
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t piece = std::min(frames - done, kLongestPiece);
        const float* in[kNumInputs];
        float* out[kNumOutputs];
        // A missing buffer stays null instead of becoming an offset from null.
        for (int c = 0; c < kNumInputs; ++c) in[c] = inputs[c] ? inputs[c] + done : nullptr;
        for (int c = 0; c < kNumOutputs; ++c) out[c] = outputs[c] ? outputs[c] + done : nullptr;
        embedded->process(in, out, static_cast<std::int32_t>(piece));  // nothing if a buffer is missing
        done += piece;
    }
}

bool PluginInstance::attachUi(EditorUi* newUi) {
    // Attaching the same UI again succeeds.
    if (ui && ui != newUi) return false;
    ui = newUi;
    return true;
}

void PluginInstance::detachUi(const EditorUi* oldUi) {
    // A UI that does not hold the slot cannot free it.
    if (ui == oldUi) ui = nullptr;
}

}  // namespace grizzlewick::lv2
