// The instance's life, the extensions it offers and the host's it uses, and the editor's
// gestures on their way to the host.
#include "plugin/clap/effect_plugin.h"

#include <climits>
#include <cstring>
#include <new>

#include "plugin/clap/factory.h"
#include "plugin/clap/thunk.h"
#include "plugin/parameters.h"

namespace grizzlewick::clap {
namespace {

using E = EffectPlugin;

const PluginAudioPorts kAudioPorts{thunk<&E::audioPortCount>, thunk<&E::audioPortInfo>};
const PluginNotePorts kNotePorts{thunk<&E::notePortCount>, thunk<&E::notePortInfo>};
const PluginLatency kLatency{thunk<&E::latency>};
const PluginParams kParams{thunk<&E::paramCount>,  thunk<&E::paramInfo>,   thunk<&E::paramValue>,
                           thunk<&E::valueToText>, thunk<&E::textToValue>, thunk<&E::flush>};
const PluginState kState{thunk<&E::save>, thunk<&E::load>};
const PluginGui kGui{
    thunk<&E::guiIsApiSupported>, thunk<&E::guiPreferredApi>, thunk<&E::guiCreate>,      thunk<&E::guiDestroy>,
    thunk<&E::guiSetScale>,       thunk<&E::guiSize>,         thunk<&E::guiCanResize>,   thunk<&E::guiResizeHints>,
    thunk<&E::guiAdjustSize>,     thunk<&E::guiSetSize>,      thunk<&E::guiSetParent>,   thunk<&E::guiSetTransient>,
    thunk<&E::guiSuggestTitle>,   thunk<&E::guiShow>,         thunk<&E::guiHide>,
};
const PluginTimerSupport kTimerSupport{thunk<&E::onTimer>};
const PluginPosixFdSupport kPosixFdSupport{thunk<&E::onFd>};

struct Offered {
    const char* id;
    const void* table;
};
const Offered kOffered[] = {
    {kExtAudioPorts, &kAudioPorts}, {kExtNotePorts, &kNotePorts}, {kExtLatency, &kLatency},
    {kExtParams, &kParams},         {kExtState, &kState},         {kExtGui, &kGui},
    {kExtTimerSupport, &kTimerSupport}, {kExtPosixFdSupport, &kPosixFdSupport},
};

// Slots the ring keeps for the open gestures' ends and last values, so that a host slow to
// flush misses values in the middle of a drag, never where it ends; a gesture begins only with
// room for its end. (One gesture per parameter can be open: two slots each.)
constexpr std::size_t kReservedSlots = 4 * kNumParams;
constexpr std::size_t kGestureSlots = 3;  // begin, a value, end

}  // namespace

const Plugin* EffectPlugin::create(const Host* host) {
    std::unique_ptr<EmbeddedEffect> effect = EmbeddedEffect::create();
    if (!effect) return nullptr;
    EffectPlugin* made = new (std::nothrow) EffectPlugin(host, std::move(effect));
    return made ? &made->record : nullptr;
}

EffectPlugin* EffectPlugin::of(const Plugin* plugin) {
    return plugin ? static_cast<EffectPlugin*>(plugin->pluginData) : nullptr;
}

EffectPlugin::EffectPlugin(const Host* host, std::unique_ptr<EmbeddedEffect> effect)
    : record{&pluginDescriptor(), this,
             thunk<&E::init>, thunk<&E::destroy>, thunk<&E::activate>, thunk<&E::deactivate>,
             thunk<&E::startProcessing>, thunk<&E::stopProcessing>, thunk<&E::reset>, thunk<&E::process>,
             thunk<&E::getExtension>, thunk<&E::onMainThread>},
      host(host),
      embedded(std::move(effect)) {
    embedded->setEditListener(this);
}

EffectPlugin::~EffectPlugin() { embedded->setEditListener(nullptr); }

template <typename Extension>
const Extension* EffectPlugin::hostExtension(const char* id) const {
    return static_cast<const Extension*>(host->getExtension(host, id));
}

bool EffectPlugin::init() {
    if (initialised) return true;
    hostParams = hostExtension<HostParams>(kExtParams);
    hostState = hostExtension<HostState>(kExtState);
    hostTimers = hostExtension<HostTimerSupport>(kExtTimerSupport);
    hostFds = hostExtension<HostPosixFdSupport>(kExtPosixFdSupport);
    initialised = true;
    return true;
}

void EffectPlugin::destroy() {
    guiDestroy();
    deactivate();
    delete this;
}

bool EffectPlugin::activate(double sampleRate, std::uint32_t, std::uint32_t maxFrames) {
    if (!initialised || active) return false;
    embedded->setSampleRate(sampleRate);
    embedded->setMaxBlockSize(maxFrames > INT_MAX ? INT_MAX : static_cast<std::int32_t>(maxFrames));
    embedded->setActive(true);
    active = true;
    return true;
}

void EffectPlugin::deactivate() {
    if (!active) return;
    processing = false;
    embedded->setActive(false);
    active = false;
}

bool EffectPlugin::startProcessing() {
    if (!active) return false;
    processing = true;
    return true;
}

void EffectPlugin::stopProcessing() { processing = false; }

void EffectPlugin::reset() {}

const void* EffectPlugin::getExtension(const char* id) {
    if (!id) return nullptr;
    for (const Offered& offered : kOffered)
        if (std::strcmp(id, offered.id) == 0) return offered.table;
    return nullptr;
}

void EffectPlugin::onMainThread() {}  // we never ask for the callback

// The editor's gestures on the nine parameters, in each one's own range. The shaper's table
// (tag 10) is no parameter: the host learns of a drawing as a change of the saved state.
void EffectPlugin::beginEdit(std::int32_t index) {
    if (index < 0 || index >= kNumParams) return;
    pending[index] = gestures.room() >= kGestureSlots ? Pending::sent : Pending::skipped;
    if (pending[index] == Pending::sent) queue({Gesture::Kind::begin, index, 0.0});
}

void EffectPlugin::performEdit(std::int32_t index, float value) {
    if (index < 0 || index >= kNumParams || pending[index] == Pending::skipped) return;
    if (gestures.room() <= kReservedSlots) {
        pending[index] = Pending::valueDropped;  // the gesture's end brings the value along
        return;
    }
    queue({Gesture::Kind::value, index, plainValueOf(kParameters[index].kind, value)});
}

void EffectPlugin::endEdit(std::int32_t index) {
    if (index >= 0 && index < kNumParams) {
        const Pending was = pending[index];
        pending[index] = Pending::sent;
        if (was == Pending::skipped) return;  // a host that has not flushed a whole ringful
        if (was == Pending::valueDropped)
            queue({Gesture::Kind::value, index, plainValueOf(kParameters[index].kind, embedded->getParameter(index))});
        queue({Gesture::Kind::end, index, 0.0});
    } else if (index == kTableIndex && hostState && hostState->markDirty) {
        hostState->markDirty(host);
    }
}

void EffectPlugin::queue(const Gesture& gesture) {
    gestures.push(gesture);
    // Nothing processes: the host is to call flush, which sends the gesture on.
    if (!processing.load() && hostParams && hostParams->requestFlush) hostParams->requestFlush(host);
}

}  // namespace grizzlewick::clap
