// PNG output of a surface, for tests and screenshots. The encoder's functions stay private
// to this file so that other users of the same header cannot clash with them.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdio>

#include "editor/platform/platform_headless.h"

namespace grizzlewick::platform {
namespace {
void appendToFile(void* context, void* data, int size) {
    std::FILE* file = static_cast<std::FILE*>(context);
    if (size > 0) std::fwrite(data, 1, static_cast<std::size_t>(size), file);
}
}  // namespace

bool writePng(const SurfacePixels& pixels, const std::string& path) {
    if (!pixels.rgba || pixels.width <= 0 || pixels.height <= 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const int ok = stbi_write_png_to_func(appendToFile, file, pixels.width, pixels.height, 4,
                                          pixels.rgba, pixels.width * 4);
    const bool closed = std::fclose(file) == 0;
    return ok != 0 && closed;
}

}  // namespace grizzlewick::platform
