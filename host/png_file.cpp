/*
 * Turns an RGB image into PNG bytes in memory and then hands them to writeWholeFile. The encoder
 * delivers its output through appendBytes, which collects it in a vector passed as the context
 * pointer.
 */
#include <cstdint>
#include <vector>

#include "host/editor_window.h"
#include "host/errors.h"
#include "host/output_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace grizzlewick::host {

namespace {

extern "C" void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

void writePng(OutputFile& out, const RgbImage& image) {
    const std::string& path = out.path();
    // The encoder gets no buffer length, so the size must match exactly: 2 x 2 pixels need 12
    // bytes. Widening before multiplying keeps the product out of int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        throw RunError("no image to write to '" + path + "'");
    // Encoded in memory first: the file is then written whole, or not at all.
    std::vector<std::uint8_t> png;
    if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 3, image.rgb.data(), image.width * 3) == 0)
        throw RunError("cannot encode PNG '" + path + "'");
    writeWholeFile(out, png);
}

}  // namespace grizzlewick::host
