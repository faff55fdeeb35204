/*
 * Holds the pixels as one block, row after row, four bytes each in the order red, green, blue,
 * alpha, and turns fractional rectangles into whole-pixel ranges clipped to that block.
 */
#include "editor/toolkit/draw_surface.h"

#include <cmath>

#include "editor/toolkit/pixel_math.h"

namespace grizzlewick {

using platform::PixelRect;

CDrawSurface::CDrawSurface(int w, int h, CColor fillColor)
    : width(std::clamp(w, 0, kMaxSide)), height(std::clamp(h, 0, kMaxSide)),
      rgba(static_cast<std::size_t>(width) * height * 4) {
    // The buffer was sized from the clamped members, not from w and h, so width and height must
    // stay declared before rgba.
    fill(fillColor);
}

CColor CDrawSurface::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kTransparentCColor;
    const std::uint8_t* p = pixelAddress(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void CDrawSurface::setPixel(int x, int y, const CColor& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = pixelAddress(x, y);
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    p[3] = c.alpha;
}

void CDrawSurface::fill(const CColor& c) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.red;
        rgba[i + 1] = c.green;
        rgba[i + 2] = c.blue;
        rgba[i + 3] = c.alpha;
    }
}

PixelRect CDrawSurface::pixelsInside(const CRect& r) const {
    using toolkit::ceilToPixel;
    // With left = 1.5 and right = 3.5 this gives ceil(1.0) = 1 and ceil(3.0) = 3, so columns 1 and
    // 2: a centre on the left edge counts, one on the right edge does not.
    PixelRect p{ceilToPixel(r.left - 0.5), ceilToPixel(r.top - 0.5), ceilToPixel(r.right - 0.5),
                ceilToPixel(r.bottom - 0.5)};
    return p.intersect(bounds());
}

PixelRect CDrawSurface::pixelsTouched(const CRect& r) const {
    using toolkit::ceilToPixel;
    using toolkit::floorToPixel;
    PixelRect p{floorToPixel(r.left), floorToPixel(r.top), ceilToPixel(r.right),
                ceilToPixel(r.bottom)};
    return p.intersect(bounds());
}

}  // namespace grizzlewick
