/*
 * Wraps the dl functions; a failed load leaves a null handle, which unloading counts as success
 * and symbol lookup answers with null.
 */
#include <dlfcn.h>

#include "tools/module_loader.h"

namespace grizzlewick::tools {

LoadedModule loadModule(const char* path) {
    LoadedModule m;
    m.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
        const char* why = dlerror();
        m.error = why ? why : "dlopen failed";
        return m;
    }
    m.vstPluginMain = reinterpret_cast<EntryProc>(dlsym(m.handle, "VSTPluginMain"));
    m.main = reinterpret_cast<EntryProc>(dlsym(m.handle, "main"));
    return m;
}

bool unloadModule(LoadedModule& m) {
    const bool unloaded = !m.handle || dlclose(m.handle) == 0;
    // Cleared even when dlclose fails, so a repeated call returns true without closing twice.
    m.handle = nullptr;
    return unloaded;
}

void* moduleSymbol(const LoadedModule& m, const char* name) { return m.handle ? dlsym(m.handle, name) : nullptr; }

}  // namespace grizzlewick::tools
