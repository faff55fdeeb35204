#include "resources/embedded_images.h"
#include "resources/resource_data.h"

namespace grizzlewick {

// Any thread; reads constant data only, never allocates.
ResourceBytes findPngResource(int id) {
    for (std::size_t i = 0; i < kEmbeddedImageCount; ++i) {
        if (kEmbeddedImages[i].id == id) {
            return {kEmbeddedImages[i].data, kEmbeddedImages[i].size};
        }
    }
    return {};
}

}  // namespace grizzlewick
