/*
 * Opens the bundle's shared object, runs its ModuleEntry and takes the factory, then undoes this
 * in reverse order. A failed step leaves its reason in error and the factory null. The handle
 * stays set when only a later step failed, so unloadBundle can still close the module.
 */
#include <dlfcn.h>
#include <sys/utsname.h>

#include "tests/vst3/bundle_loader.h"

namespace grizzlewick::testing {
namespace {
using FactoryProc = vst3::IPluginFactory* (*)();
using EntryProc = bool (*)(void*);
using ExitProc = bool (*)();
}  // namespace

LoadedBundle loadBundle(const std::string& bundle) {
    LoadedBundle b;
    // The folder of this processor, as hosts pick it: x86_64-linux, aarch64-linux.
    utsname system{};
    uname(&system);
    b.binary = bundle + "/Contents/" + system.machine + "-linux/" + bundleName(bundle) + ".so";
    b.handle = dlopen(b.binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b.handle) {
        const char* why = dlerror();
        b.error = why ? why : "dlopen failed";
        return b;
    }
    auto entry = reinterpret_cast<EntryProc>(dlsym(b.handle, "ModuleEntry"));
    auto factory = reinterpret_cast<FactoryProc>(dlsym(b.handle, "GetPluginFactory"));
    // ModuleExit is not called here: it is looked up so that a module without it is refused before
    // it is entered.
    if (!entry || !dlsym(b.handle, "ModuleExit") || !factory) {
        b.error = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
    } else if (!entry(b.handle)) {
        b.error = "ModuleEntry refused";
    } else if (!(b.factory = factory())) {
        b.error = "GetPluginFactory gave no factory";
    }
    return b;
}

bool unloadBundle(LoadedBundle& b) {
    bool ok = true;
    // The factory's code lies in the module, so its release comes before ModuleExit and dlclose.
    if (b.factory) b.factory->release();
    b.factory = nullptr;
    if (b.handle) {
        auto exit = reinterpret_cast<ExitProc>(dlsym(b.handle, "ModuleExit"));
        ok = exit && exit();
        dlclose(b.handle);
    }
    b.handle = nullptr;
    return ok;
}

}  // namespace grizzlewick::testing
