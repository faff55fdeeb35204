// One plug-in instance as the test host holds it: made by the module's factory for a host of
// ours, initialised, its extensions found; destroyed with the wrapper.
#pragma once

#include <functional>
#include <vector>

#include "tests/clap/clap_host.h"

namespace grizzlewick::testing {

constexpr const char* kPluginId = "com.ostrolume.grizzlewick";

class Instance {
public:
    // setUp may withhold host extensions before the plug-in's init asks for them.
    explicit Instance(const PluginFactory* factory, const std::function<void(TestHost&)>& setUp = {});
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return plugin && initialised && params && state && gui && audioPorts && notePorts; }

    bool activate(double rate = 44100.0, std::uint32_t maxFrames = 4096);
    void deactivate();
    bool start();
    void stop();
    // A stereo block (in place when the pointers are the same); events may be null.
    ProcessStatus process(float* inL, float* inR, float* outL, float* outR, std::uint32_t frames,
                          const EventList* in = nullptr, OutputList* out = nullptr);
    std::vector<unsigned char> save();
    bool load(const std::vector<unsigned char>& bytes);
    double value(Id id);
    template <typename Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }

    TestHost host;  // first: it outlives the plug-in
    const Plugin* plugin = nullptr;
    bool initialised = false;
    bool active = false;
    bool processing = false;
    const PluginParams* params = nullptr;
    const PluginState* state = nullptr;
    const PluginGui* gui = nullptr;
    const PluginAudioPorts* audioPorts = nullptr;
    const PluginNotePorts* notePorts = nullptr;
    const PluginTimerSupport* timers = nullptr;
    const PluginPosixFdSupport* fds = nullptr;
};

}  // namespace grizzlewick::testing
