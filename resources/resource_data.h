// The editor's PNG images, found by their integer resource id (128 … 133).
#pragma once

#include <cstddef>

namespace grizzlewick {

struct ResourceBytes {
    const unsigned char* data = nullptr;  // null when the module has no such image
    std::size_t size = 0;
};

// Any thread. On Windows: the module's own resource of type "PNG"; on Linux: embedded at build.
ResourceBytes findPngResource(int id);

}  // namespace grizzlewick
