// The decoder's functions stay private to this file (static), PNG only, no file access, no
// failure texts (nothing reads them) and so no per-thread state.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#include <climits>

#include "editor/toolkit/png_decode.h"

namespace grizzlewick::toolkit {

bool decodePng(const void* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& width,
               int& height) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data),
                                            static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

}  // namespace grizzlewick::toolkit
