// Linked into every shipped Linux module with its static C++ runtime (cmake/GlibcBaseline.cmake):
// stand-ins for the two things that runtime, built against Debian 12's glibc, takes from glibc
// versions after 2.28, the oldest the modules load on, and that no older version offers. They
// are defined in the module and hidden, so the runtime's references end here: glibc's own are
// never asked for, and hosts see nothing of these.
#include <dlfcn.h>
#include <sys/single_threaded.h>

#include "plugin/loaded_object.h"

extern "C" {

// glibc 2.32: whether the process has only ever had one thread, which libstdc++ reads to skip
// atomic operations (reference counts, the guards of function statics). A module cannot know
// what its host has started: it answers "threads may run", and every such operation is atomic.
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;

// glibc 2.35: the unwinder's lookup of the unwind table of the code an exception passes
// through. Any thread that throws; never allocates.
__attribute__((visibility("hidden"))) int _dl_find_object(void* address, dl_find_object* result) noexcept {
    grizzlewick::LoadedObject object;
    if (!grizzlewick::findLoadedObject(address, object)) return -1;
    *result = dl_find_object{};  // no flags; the link map only glibc knows
    result->dlfo_map_start = object.mapStart;
    result->dlfo_map_end = object.mapEnd;
    result->dlfo_eh_frame = object.unwindTable;
    return 0;
}

}  // extern "C"
