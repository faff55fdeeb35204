/*
 * Walks the loaded objects with dl_iterate_phdr until one's mapping holds the address.
 * findLoadedObject keeps the request in a Search on its stack, and visitObject fills the caller's
 * LoadedObject through it only on a match.
 */
#include "plugin/loaded_object.h"

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace grizzlewick {
namespace {

struct Search {
    std::uintptr_t address;
    std::uintptr_t pageMask;
    LoadedObject* object;
    bool found;
};

// Called by dl_iterate_phdr for each loaded object in turn; 1 ends the walk. An object's
// mapping runs from its first loaded segment's page to the end of its last segment.
int visitObject(dl_phdr_info* info, std::size_t size, void* data) {
    Search& search = *static_cast<Search*>(data);
    // `size` tells how much of the record the loader provides; one that ends before dlpi_phnum is
    // skipped.
    if (size < offsetof(dl_phdr_info, dlpi_phnum) + sizeof info->dlpi_phnum) return 0;
    // Start above end: an object without a loaded segment can match no address.
    std::uintptr_t start = UINTPTR_MAX, end = 0;
    void* unwindTable = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t at = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            // With 4096-byte pages the mask is 0xfff, and a segment at 0x1234 starts the mapping
            // at 0x1000.
            start = std::min(start, at & ~search.pageMask);
            end = std::max(end, at + segment.p_memsz);
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            unwindTable = reinterpret_cast<void*>(at);
        }
    }
    // The end is exclusive.
    if (search.address < start || search.address >= end) return 0;
    search.object->mapStart = reinterpret_cast<void*>(start);
    search.object->mapEnd = reinterpret_cast<void*>(end);
    search.object->unwindTable = unwindTable;
    search.found = true;
    return 1;
}

}  // namespace

bool findLoadedObject(const void* address, LoadedObject& object) noexcept {
    const long pageSize = sysconf(_SC_PAGESIZE);
    Search search{reinterpret_cast<std::uintptr_t>(address),
                  static_cast<std::uintptr_t>(pageSize > 0 ? pageSize : 4096) - 1, &object, false};
    dl_iterate_phdr(visitObject, &search);
    return search.found;
}

}  // namespace grizzlewick
