#include "resources/resource_data.h"

#include <windows.h>

namespace grizzlewick {

namespace {

// The module this code is linked into (the plug-in DLL, not the host's executable), found
// from an address inside it. The reference count is left alone: the module outlives the call.
HMODULE ownModule() {
    HMODULE module = nullptr;
    const auto address = reinterpret_cast<LPCWSTR>(&ownModule);
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            address, &module)) {
        return nullptr;
    }
    return module;
}

}  // namespace

// Any thread. The bytes stay valid as long as the module is loaded; nothing is allocated or freed
// (a loaded resource is part of the mapped image).
ResourceBytes findPngResource(int id) {
    if (id <= 0 || id > 0xFFFF) {
        return {};  // not an integer resource id
    }
    HMODULE module = ownModule();
    if (module == nullptr) {
        return {};
    }
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (info == nullptr) {
        return {};
    }
    HGLOBAL handle = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    const void* data = handle != nullptr ? LockResource(handle) : nullptr;
    if (data == nullptr || size == 0) {
        return {};
    }
    return {static_cast<const unsigned char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace grizzlewick
