// A VST 2.4 module opened with dlopen, and its entry point.
#pragma once

#include <memory>
#include <string>

#include "plugin/vst/aeffect.h"

namespace grizzlewick::host {

using EntryPoint = vst::AEffect* (*)(vst::audioMasterCallback);

class Module {
public:
    // Opens the file and finds `VSTPluginMain`, else `main`, defined in the module itself (a
    // symbol that dlsym finds in one of its dependencies does not count). Throws RunError with
    // a one-line reason. Main thread.
    static std::unique_ptr<Module> open(const std::string& path);
    ~Module();

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    EntryPoint entry() const { return entryPoint; }
    const std::string& entryName() const { return entrySymbol; }
    const std::string& path() const { return filePath; }

private:
    Module() = default;
    void* handle = nullptr;
    EntryPoint entryPoint = nullptr;
    std::string entrySymbol;
    std::string filePath;
};

}  // namespace grizzlewick::host
