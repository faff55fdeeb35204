/*
 * Loads the bundle's DLL, calls InitDll where it is exported and takes the factory; unloading runs
 * the steps backwards. A failed step puts its reason in error and leaves the factory null, while a
 * module already loaded stays in handle for unloadBundle to free.
 */
#include <windows.h>

#include "tests/vst3/bundle_loader.h"

namespace grizzlewick::testing {
namespace {
using FactoryProc = vst3::IPluginFactory*(GRZ_VST3_METHOD*)();
using EntryProc = bool (*)();

void* symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
}  // namespace

LoadedBundle loadBundle(const std::string& bundle) {
    LoadedBundle b;
    // A process loads only modules of its own pointer size, so the size of void* in this build
    // picks the folder.
    const char* folder = sizeof(void*) == 8 ? "x86_64-win" : "x86-win";
    b.binary = bundle + "/Contents/" + folder + "/" + bundleName(bundle) + ".vst3";
    b.handle = LoadLibraryA(b.binary.c_str());
    if (!b.handle) {
        b.error = "LoadLibrary failed, error " + std::to_string(GetLastError());
        return b;
    }
    // Hosts look the factory up by its plain name, also in 32-bit modules.
    auto factory = reinterpret_cast<FactoryProc>(symbol(b.handle, "GetPluginFactory"));
    auto entry = reinterpret_cast<EntryProc>(symbol(b.handle, "InitDll"));
    if (!factory) {
        b.error = "the module exports no GetPluginFactory";
    } else if (entry && !entry()) {
        b.error = "InitDll refused";
    } else if (!(b.factory = factory())) {
        b.error = "GetPluginFactory gave no factory";
    }
    return b;
}

bool unloadBundle(LoadedBundle& b) {
    bool ok = true;
    if (b.factory) b.factory->release();
    b.factory = nullptr;
    if (b.handle) {
        // ExitDll is optional like InitDll: without it ok stays true, and one that returns false
        // still has its module freed.
        if (auto exit = reinterpret_cast<EntryProc>(symbol(b.handle, "ExitDll"))) ok = exit();
        FreeLibrary(static_cast<HMODULE>(b.handle));
    }
    b.handle = nullptr;
    return ok;
}

}  // namespace grizzlewick::testing
