#include <cstdint>

#include "host/editor_window.h"
#include "host/errors.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace grizzlewick::host {

void writePng(const std::string& path, const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        throw RunError("no image to write to '" + path + "'");
    if (stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) == 0)
        throw RunError("cannot write PNG '" + path + "'");
}

}  // namespace grizzlewick::host
