// Loads a VST 2.4 module and finds its entry points: dlopen on Linux, LoadLibrary on Windows.
// Modules of the other formats are found through moduleSymbol.
#pragma once

#include <string>

#include "plugin/vst/aeffect.h"

namespace grizzlewick::tools {

using EntryProc = vst::AEffect*(VSTCALLBACK*)(vst::audioMasterCallback);

struct LoadedModule {
    void* handle = nullptr;
    EntryProc vstPluginMain = nullptr;
    EntryProc main = nullptr;
    std::string error;
};

LoadedModule loadModule(const char* path);
// False if the system refused to unload it.
bool unloadModule(LoadedModule& module);
// Any exported symbol of a loaded module (a function or data), null if it has none.
void* moduleSymbol(const LoadedModule& module, const char* name);

// Bytes of the C library's heap in use by the whole process (the modules' own allocations
// included: they share it).
std::size_t heapInUse();

}  // namespace grizzlewick::tools
