// Which loaded object (the program, a library, a module) holds an address, and where its unwind
// table lies: what glibc 2.35 and later answer through _dl_find_object, found the way every
// glibc allows, through dl_iterate_phdr. The stand-in of plugin/module_runtime_glibc.cpp.
#pragma once

#include <dlfcn.h>

namespace grizzlewick {

// Any thread; takes the loader's lock for the walk (as dl_iterate_phdr does), never allocates.
// 0 with *result filled when the mapping of a loaded object holds `address`, as glibc fills it
// but for the link map, which only glibc knows (left null); -1 when none does.
int findLoadedObject(void* address, dl_find_object* result) noexcept;

}  // namespace grizzlewick
