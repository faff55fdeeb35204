// The toolkit's offscreen RGBA surface: every pixel of a frame is drawn here first; a
// platform window only copies it to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/platform/pixels.h"
#include "editor/toolkit/color.h"
#include "editor/toolkit/geometry.h"

namespace grizzlewick {

class CDrawSurface {
public:
    // Sizes are clamped to 0 … kMaxSide pixels: a bogus rectangle cannot exhaust memory.
    static constexpr int kMaxSide = 16384;

    CDrawSurface(int width, int height, CColor fill = kBlackCColor);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    platform::PixelRect bounds() const { return {0, 0, width, height}; }

    // Unchecked: 0 <= x < width, 0 <= y < height.
    std::uint8_t* pixelAddress(int x, int y) {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    const std::uint8_t* pixelAddress(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    // Checked: outside the surface reads transparent black and writes nothing.
    CColor getPixel(int x, int y) const;
    void setPixel(int x, int y, const CColor& color);
    void fill(const CColor& color);

    platform::SurfacePixels pixels() const { return {rgba.data(), width, height}; }

    // The pixels whose centres lie inside the rectangle: columns ceil(left − ½) … ceil(right − ½) − 1,
    // likewise rows; for whole-number edges simply left … right − 1. Clipped to the surface.
    platform::PixelRect pixelsInside(const CRect& rect) const;
    // Every pixel the rectangle touches at all (floor of left/top, ceil of right/bottom),
    // clipped to the surface: what a repaint of the rectangle must cover.
    platform::PixelRect pixelsTouched(const CRect& rect) const;

private:
    int width;
    int height;
    std::vector<std::uint8_t> rgba;
};

}  // namespace grizzlewick
