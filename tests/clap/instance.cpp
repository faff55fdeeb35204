/*
 * Drives one plug-in through its life by calls on its own function table: create, init, activate,
 * start, process, stop, deactivate, destroy. The active and processing flags keep what activate
 * and startProcessing returned, and the destructor reads them to unwind what a test left running.
 * The methods between construction and destruction use the pointers unchecked, so callers test
 * valid() first.
 */
#include "tests/clap/instance.h"

namespace grizzlewick::testing {

Instance::Instance(const PluginFactory* factory, const std::function<void(TestHost&)>& setUp) {
    // Comes before createPlugin, so the plug-in meets the host as already adjusted.
    if (setUp) setUp(host);
    plugin = factory ? factory->createPlugin(factory, host.record(), kPluginId) : nullptr;
    if (!plugin) return;
    initialised = plugin->init(plugin);
    params = extension<PluginParams>(kExtParams);
    state = extension<PluginState>(kExtState);
    gui = extension<PluginGui>(kExtGui);
    audioPorts = extension<PluginAudioPorts>(kExtAudioPorts);
    notePorts = extension<PluginNotePorts>(kExtNotePorts);
    timers = extension<PluginTimerSupport>(kExtTimerSupport);
    fds = extension<PluginPosixFdSupport>(kExtPosixFdSupport);
}

Instance::~Instance() {
    if (!plugin) return;
    // CLAP wants processing ended before deactivation, and both before destroy.
    if (processing) stop();
    if (active) deactivate();
    plugin->destroy(plugin);
}

bool Instance::activate(double rate, std::uint32_t maxFrames) {
    // The 1 is the smallest block: with maxFrames 256, blocks of 1 to 256 frames may follow.
    active = plugin->activate(plugin, rate, 1, maxFrames);
    return active;
}

void Instance::deactivate() {
    plugin->deactivate(plugin);
    active = false;
}

bool Instance::start() {
    processing = plugin->startProcessing(plugin);
    return processing;
}

void Instance::stop() {
    plugin->stopProcessing(plugin);
    processing = false;
}

ProcessStatus Instance::process(float* inL, float* inR, float* outL, float* outR, std::uint32_t frames,
                                const EventList* in, OutputList* out) {
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    const AudioBuffer input{ins, nullptr, 2, 0, 0};
    AudioBuffer output{outs, nullptr, 2, 0, 0};
    // Empty lists replace null arguments; declared here, they outlive the call that reads them
    // through p.
    EventList none;
    OutputList ignored;
    // A steady time of -1 means none is available; a null transport means free-running.
    const Process p{-1, frames, nullptr, &input, &output, 1, 1, (in ? in : &none)->list(), (out ? out : &ignored)->list()};
    return plugin->process(plugin, &p);
}

std::vector<unsigned char> Instance::save() {
    MemoryOStream s;
    return state->save(plugin, s.stream()) ? s.bytes : std::vector<unsigned char>{};
}

bool Instance::load(const std::vector<unsigned char>& bytes) {
    MemoryIStream s(bytes);
    return state->load(plugin, s.stream());
}

double Instance::value(Id id) {
    // A failed query also gives -1, so callers can't tell it from a parameter at -1.
    double v = -1;
    return params->getValue(plugin, id, &v) ? v : -1;
}

}  // namespace grizzlewick::testing
