// The PNG files of grizzlewick.rc, compiled into the module as byte arrays (non-Windows builds).
#pragma once

#include <cstddef>

namespace grizzlewick {

struct EmbeddedImage {
    int id;
    const unsigned char* data;
    std::size_t size;
};

// Defined in the file that embed_images.cmake generates at build time.
extern const EmbeddedImage kEmbeddedImages[];
extern const std::size_t kEmbeddedImageCount;

}  // namespace grizzlewick
