// One plug-in instance, driven the way hosts drive it: created through the module's entry
// point, then effOpen, effSetSampleRate, effSetBlockSize; resume() / suspend() switch
// effMainsChanged; the destructor suspends if needed, sends effClose and unloads the module.
// Every member runs on the thread that created the instance (our only thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_callback.h"
#include "host/module.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick::host {

class Plugin {
public:
    // Throws RunError if the module cannot be loaded or yields no valid effect.
    Plugin(const std::string& modulePath, double sampleRate, int blockSize);
    ~Plugin();

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    vst::AEffect* effect() const { return record; }
    HostContext& host() { return *context; }
    const HostContext& host() const { return *context; }
    const Module& module() const { return *library; }

    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f);

    // Texts from the plug-in, read into a generous zeroed buffer and cut at its end.
    std::string text(vst::int32 opcode, vst::int32 index = 0);
    std::string effectName() { return text(vst::effGetEffectName); }
    std::string vendor() { return text(vst::effGetVendorString); }
    std::string product() { return text(vst::effGetProductString); }
    std::string programName() { return text(vst::effGetProgramName); }
    std::string paramName(int i) { return text(vst::effGetParamName, i); }
    std::string paramLabel(int i) { return text(vst::effGetParamLabel, i); }
    std::string paramDisplay(int i) { return text(vst::effGetParamDisplay, i); }

    int numParams() const { return record->numParams; }
    int numInputs() const { return record->numInputs; }
    int numOutputs() const { return record->numOutputs; }
    bool hasFlag(vst::int32 flag) const { return (record->flags & flag) != 0; }
    // RunError unless the plug-in offers processReplacing, the only process this host calls.
    void requireReplacing() const;

    // effSetProgramName; cut to the 23 characters a program name holds.
    void setProgramName(const std::string& name);

    float getParameter(int index);
    void setParameter(int index, float value);

    // effGetChunk: a copy of the plug-in's bytes (the plug-in keeps its own). Throws RunError
    // if the plug-in hands over nothing.
    std::vector<std::uint8_t> getChunk(bool program);
    // effSetChunk with a copy that lives for the call.
    void setChunk(const std::vector<std::uint8_t>& chunk, bool program);

    void resume();   // effMainsChanged 1
    void suspend();  // effMainsChanged 0
    bool running() const { return isRunning; }

private:
    std::unique_ptr<Module> library;
    std::unique_ptr<HostContext> context;
    vst::AEffect* record = nullptr;
    bool isRunning = false;
};

// Printable form of a plug-in's text: control characters become '?'.
std::string printable(const std::string& text);

}  // namespace grizzlewick::host
