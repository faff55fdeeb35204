// The heap in use, in a file apart from the loader: tests/debian11 builds the loader against
// Debian 11's glibc (2.31), which has no mallinfo2.
#include <malloc.h>

#include "tools/module_loader.h"

namespace grizzlewick::tools {

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace grizzlewick::tools
