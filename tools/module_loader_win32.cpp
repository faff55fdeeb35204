/*
 * Backs the module calls with LoadLibraryA, GetProcAddress and FreeLibrary, keeping the HMODULE in
 * the untyped handle, and measures heap use by walking the C heap block by block.
 */
#include <malloc.h>
#include <windows.h>

#include "tools/module_loader.h"

namespace grizzlewick::tools {

LoadedModule loadModule(const char* path) {
    LoadedModule m;
    HMODULE h = LoadLibraryA(path);
    if (!h) {
        m.error = "LoadLibrary failed, error " + std::to_string(GetLastError());
        return m;
    }
    m.handle = h;
    m.vstPluginMain = reinterpret_cast<EntryProc>(
        reinterpret_cast<void*>(GetProcAddress(h, "VSTPluginMain")));
    m.main = reinterpret_cast<EntryProc>(reinterpret_cast<void*>(GetProcAddress(h, "main")));
    return m;
}

bool unloadModule(LoadedModule& m) {
    const bool unloaded = !m.handle || FreeLibrary(static_cast<HMODULE>(m.handle)) != 0;
    m.handle = nullptr;
    return unloaded;
}

void* moduleSymbol(const LoadedModule& m, const char* name) {
    return m.handle ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m.handle), name)) : nullptr;
}

std::size_t heapInUse() {
    std::size_t used = 0;
    // Zeroed so that its null _pentry makes _heapwalk start at the first block.
    _HEAPINFO entry{};
    // Free blocks are passed over: used 16, free 64, used 32 gives 48.
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += entry._size;
    return used;
}

}  // namespace grizzlewick::tools
