// PNG decoding for the toolkit's bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace grizzlewick::toolkit {

// Any thread. True and the image as straight RGBA rows if the bytes are a PNG image of at
// most 16384 × 16384 pixels; false otherwise (out untouched).
bool decodePng(const void* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& width,
               int& height);

}  // namespace grizzlewick::toolkit
