// Loads a VST 3 bundle as hosts do: the binary for this platform inside Contents/, entered
// through its module entry (ModuleEntry on Linux, InitDll on Windows where it has one), and
// its factory. dlopen and LoadLibrary live in one file each.
#pragma once

#include <string>

#include "plugin/vst3/factory_interfaces.h"

namespace grizzlewick::testing {

struct LoadedBundle {
    void* handle = nullptr;
    vst3::IPluginFactory* factory = nullptr;  // held: released by unloadBundle
    std::string binary;                       // the path that was loaded
    std::string error;                        // why nothing was loaded
};

// "Name.vst3" → Name.vst3/Contents/<platform folder>/Name.so or Name.vst3.
LoadedBundle loadBundle(const std::string& bundle);
// Releases the factory, leaves the module (false if the module refuses) and unloads it.
bool unloadBundle(LoadedBundle& bundle);

// The bundle's name without its folders and extension ("Grizzlewick").
inline std::string bundleName(const std::string& bundle) {
    std::string name = bundle;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::string extension = ".vst3";
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return name;
}

}  // namespace grizzlewick::testing
