// Colours: four bytes red, green, blue, alpha (255 opaque, 0 invisible).
#pragma once

#include <cstdint>

namespace grizzlewick {

// Holds a colour as four separate bytes, opaque black by default. Equality includes alpha, so two
// invisible colours with different red values are unequal.
struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr CColor() = default;
    constexpr CColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a) {}

    constexpr bool operator==(const CColor& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor kBlackCColor(0, 0, 0, 255);
constexpr CColor kWhiteCColor(255, 255, 255, 255);
// Differs from kBlackCColor in alpha alone; drawing with it leaves the surface unchanged.
constexpr CColor kTransparentCColor(0, 0, 0, 0);

}  // namespace grizzlewick
