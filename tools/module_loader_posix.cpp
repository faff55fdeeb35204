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

void unloadModule(LoadedModule& m) {
    if (m.handle) dlclose(m.handle);
    m.handle = nullptr;
}

}  // namespace grizzlewick::tools
