// Decoded images, and the process's one decoded copy of each of the module's images.
//
// Every editor holds bitmaps of the same six images. Their pixels are decoded once and shared
// by every bitmap of the process that uses them, and released with the last of those: an
// effect whose editor never draws costs no pixels at all, however many instances a host makes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace grizzlewick::toolkit {

// Straight (not premultiplied) RGBA rows, never changed once made.
struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
    bool opaque = false;  // every pixel's alpha is 255: drawing may copy instead of blending

    // Any thread. Takes the rows and finds out whether every pixel is opaque.
    static std::shared_ptr<const DecodedImage> make(std::int32_t width, std::int32_t height,
                                                    std::vector<std::uint8_t> rgba);
};

struct ImageSize {
    std::int32_t width = 0;  // 0 × 0: no such image, or bytes that do not decode
    std::int32_t height = 0;
};

// Any thread. The size of the module's image `id`. The first call for an id in the process
// decodes it once to find out (a header alone does not show that the rest decodes).
ImageSize resourceImageSize(std::int32_t id);

// Any thread. The process's decoded copy of the module's image `id`, shared by all who hold it
// and released with the last; decoded now when nobody holds it. Null when it does not decode.
// Takes a lock for the lookup (and the decode, about a millisecond); never on the audio thread.
std::shared_ptr<const DecodedImage> resourceImage(std::int32_t id);

// Any thread. How many of the module's images are decoded and held right now.
int heldResourceImages();

}  // namespace grizzlewick::toolkit
