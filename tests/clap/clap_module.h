// A CLAP module as hosts load it: the file loaded, its `clap_entry` found and entered with the
// file's path, and its plug-in factory; left (deinit) and unloaded again.
#pragma once

#include <string>

#include "plugin/clap/plugin_interfaces.h"
#include "tools/module_loader.h"

namespace grizzlewick::testing {

struct LoadedClap {
    tools::LoadedModule module;
    const clap::PluginEntry* entry = nullptr;
    const clap::PluginFactory* factory = nullptr;
    std::string error;  // why there is no factory
};

LoadedClap loadClap(const std::string& path);
// Leaves (deinit) and unloads; false if the system would not unload the module.
bool unloadClap(LoadedClap& clap);

}  // namespace grizzlewick::testing
