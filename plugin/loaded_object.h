// Which loaded object (the program, a library, a module) holds an address, and where its unwind
// table lies: what glibc 2.35 and later answer through _dl_find_object, found the way every
// glibc allows, through dl_iterate_phdr. Behind the stand-in of plugin/module_runtime_glibc.cpp.
#pragma once

namespace grizzlewick {

struct LoadedObject {
    void* mapStart = nullptr;     // the object's mapping: from its first segment's page
    void* mapEnd = nullptr;       // to the end of its last segment
    void* unwindTable = nullptr;  // its PT_GNU_EH_FRAME segment (.eh_frame_hdr), null if none
};

// Any thread; takes the loader's lock for the walk (as dl_iterate_phdr does), never allocates.
// False, and `object` untouched, when no loaded object's mapping holds `address`.
bool findLoadedObject(const void* address, LoadedObject& object) noexcept;

}  // namespace grizzlewick
