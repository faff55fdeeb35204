/*
 * Draws rectangles, lines and images into a surface of four-byte pixels, restricted to the current
 * clip. Public calls first reject input they cannot draw, then reduce the shape to pixel ranges
 * and write through blendInto() or a straight row copy. Lines take one of two paths according to
 * drawMode. Pixel centres lie on whole coordinates for lines, whereas images are sampled half a
 * pixel further in.
 */
#include "editor/toolkit/draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "editor/toolkit/pixel_math.h"

namespace grizzlewick {

using platform::PixelRect;
using toolkit::ceilToPixel;
using toolkit::floorToPixel;

namespace {

// Adding 127 before the division rounds to the nearest value: source 200 over 100 at alpha 128
// gives 38427 / 255 = 150.
inline std::uint8_t mix(unsigned src, unsigned dst, unsigned a) {
    return static_cast<std::uint8_t>((src * a + dst * (255 - a) + 127) / 255);
}

inline void blendInto(std::uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (a >= 255) {
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
        p[3] = 255;
        return;
    }
    if (a == 0) return;
    p[0] = mix(r, p[0], a);
    p[1] = mix(g, p[1], a);
    p[2] = mix(b, p[2], a);
    // Coverage accumulates and cannot pass 255: alpha 128 over 128 gives 128 + 64 = 192.
    p[3] = static_cast<std::uint8_t>(a + (p[3] * (255 - a) + 127) / 255);
}

bool finite(const CPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

CDrawContext::CDrawContext(CDrawSurface& target) : surface(target), clip(target.bounds()) {}

void CDrawContext::resetState() {
    drawMode = kAliasing;
    lineWidth = 1;
    frameColor = kBlackCColor;
    fillColor = kWhiteCColor;
    penPosition = CPoint();
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& rect) { clip = surface.pixelsInside(rect); }

// The intersection matters because the drawing code checks pixels against the clip, not against
// the surface.
void CDrawContext::setClipPixels(const PixelRect& rect) { clip = rect.intersect(surface.bounds()); }

CRect CDrawContext::getClipRect() const {
    return CRect(clip.left, clip.top, clip.right, clip.bottom);
}

void CDrawContext::blend(int x, int y, const CColor& c, unsigned a) {
    // This is the bounds check for both line paths; the right and bottom edges are exclusive.
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    blendInto(surface.pixelAddress(x, y), c.red, c.green, c.blue, a);
}

void CDrawContext::fillPixels(const PixelRect& area, const CColor& c) {
    const PixelRect r = area.intersect(clip);
    if (r.empty() || c.alpha == 0) return;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* p = surface.pixelAddress(r.left, y);
        for (int x = r.left; x < r.right; ++x, p += 4) blendInto(p, c.red, c.green, c.blue, c.alpha);
    }
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
    const PixelRect r = surface.pixelsInside(rect);
    if (style != kDrawStroked) fillPixels(r, fillColor);
    if (style == kDrawFilled || r.empty()) return;
    const double w = std::isfinite(lineWidth) ? std::round(lineWidth) : 1.0;
    // The inner clamp keeps the cast within int range; the outer one limits the border to the
    // rectangle's smaller side.
    const int n = std::clamp(static_cast<int>(std::clamp(w, 1.0, 4096.0)), 1,
                             std::max(1, std::min(r.width(), r.height())));
    // Four bands that never overlap, so translucent borders blend once per pixel.
    fillPixels({r.left, r.top, r.right, std::min(r.bottom, r.top + n)}, frameColor);
    // Starting no higher than the end of the top band prevents overlap. With height 4 and n = 3,
    // the top takes rows 0 to 2, the bottom takes row 3, and the side bands have no rows.
    fillPixels({r.left, std::max(r.top + n, r.bottom - n), r.right, r.bottom}, frameColor);
    fillPixels({r.left, r.top + n, std::min(r.right, r.left + n), r.bottom - n}, frameColor);
    fillPixels({std::max(r.left + n, r.right - n), r.top + n, r.right, r.bottom - n}, frameColor);
}

void CDrawContext::lineTo(const CPoint& point) {
    drawLine(penPosition, point);
    // The pen moves even when drawLine() draws nothing, so a later segment starts from the
    // requested point.
    penPosition = point;
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    if (!finite(from) || !finite(to) || frameColor.alpha == 0) return;
    // Both line routines divide by a length or extent that would be zero here.
    if (from == to) return;
    if (drawMode == kAntiAliasing)
        antiAliasedLine(from, to);
    else
        aliasedLine(from, to);
}

void CDrawContext::aliasedLine(const CPoint& from, const CPoint& to) {
    const double width = std::isfinite(lineWidth) ? std::max(lineWidth, 1.0) : 1.0;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    const bool horizontal = std::fabs(dx) >= std::fabs(dy);
    // Work along the major axis u (x for mostly horizontal lines), across it v.
    double u0 = horizontal ? from.x : from.y, v0 = horizontal ? from.y : from.x;
    double u1 = horizontal ? to.x : to.y, v1 = horizontal ? to.y : to.x;
    // The loop below steps upwards, so the ends are swapped as pairs to keep the slope unchanged.
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double slope = (v1 - v0) / (u1 - u0);
    // Half the thickness measured along v, not at right angles to the line. At 45 degrees with
    // width 1 it is about 0.71, which keeps the visible thickness constant across slopes.
    const double half = width * length / (2.0 * (u1 - u0));
    const int uLimitLo = horizontal ? clip.left : clip.top;
    const int uLimitHi = horizontal ? clip.right : clip.bottom;
    const int vLimitLo = horizontal ? clip.top : clip.left;
    const int vLimitHi = horizontal ? clip.bottom : clip.right;
    const int uStart = std::max(ceilToPixel(u0), uLimitLo);
    // The end is exclusive: a line from 2 to 5 covers 2, 3 and 4, so a segment continuing from 5
    // does not blend that pixel twice.
    const int uEnd = std::min(ceilToPixel(u1), uLimitHi);
    for (int u = uStart; u < uEnd; ++u) {
        const double vc = v0 + (u - u0) * slope;
        const int vStart = std::max(ceilToPixel(vc - half), vLimitLo);
        const int vEnd = std::min(ceilToPixel(vc + half), vLimitHi);
        for (int v = vStart; v < vEnd; ++v) {
            if (horizontal)
                blend(u, v, frameColor, frameColor.alpha);
            else
                blend(v, u, frameColor, frameColor.alpha);
        }
    }
}

void CDrawContext::antiAliasedLine(const CPoint& from, const CPoint& to) {
    const double width = std::isfinite(lineWidth) ? std::max(lineWidth, 0.0) : 1.0;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;  // along the line
    const double half = width / 2.0;
    // The extra pixel takes in those only partly covered at the line's edges.
    const double reach = half + 1.0;
    const PixelRect box = PixelRect{floorToPixel(std::min(from.x, to.x) - reach),
                                    floorToPixel(std::min(from.y, to.y) - reach),
                                    ceilToPixel(std::max(from.x, to.x) + reach) + 1,
                                    ceilToPixel(std::max(from.y, to.y) + reach) + 1}
                              .intersect(clip);
    constexpr int kSamples = 4;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sixteen samples per pixel, centred on x: the offsets are -0.375, -0.125,
                    // 0.125 and 0.375, taken relative to the line's start.
                    const double px = x - 0.5 + (sx + 0.5) / kSamples - from.x;
                    const double py = y - 0.5 + (sy + 0.5) / kSamples - from.y;
                    const double along = px * ux + py * uy;
                    const double across = -px * uy + py * ux;
                    // The dot product gives the distance along the line, the perpendicular one the
                    // distance from its axis. Half-open ranges keep a sample on a shared boundary
                    // from counting for both neighbours.
                    inside += along >= 0 && along < length && across >= -half && across < half;
                }
            }
            if (inside)
                blend(x, y, frameColor,
                      (frameColor.alpha * static_cast<unsigned>(inside) + 8) /
                          (kSamples * kSamples));
        }
    }
}

void CDrawContext::drawImage(const std::uint8_t* rgba, int imageWidth, int imageHeight,
                             const CRect& dest, const CPoint& offset, float alpha, bool opaque) {
    if (!rgba || imageWidth <= 0 || imageHeight <= 0) return;
    // Written as a negation so that a NaN alpha is rejected too.
    if (!(alpha > 0.0f) || !finite(offset)) return;
    alpha = std::min(alpha, 1.0f);
    const PixelRect area = surface.pixelsInside(dest).intersect(clip);
    if (area.empty()) return;
    // Image alpha scaled by the call's alpha, rounded: one table per call.
    std::uint8_t scaled[256];
    for (int a = 0; a < 256; ++a) scaled[a] = static_cast<std::uint8_t>(std::lround(a * alpha));
    // Image column of the area's first pixel; each step right is one image column.
    const double firstColumn = std::floor(area.left + 0.5 - dest.left + offset.x);
    // Besides skipping images wholly outside, this bounds the value before the cast to int.
    if (firstColumn > imageWidth || firstColumn + area.width() < 0) return;
    const int column0 = static_cast<int>(firstColumn);
    // A negative column0 leaves a gap before the image. With area.left 0, column0 -3 and an image
    // 10 wide, columns 3 to 12 are drawn if the area reaches that far.
    const int xFrom = std::max(area.left, area.left - column0);
    const int xTo = std::min(area.right, area.left + (imageWidth - column0));
    for (int y = area.top; y < area.bottom; ++y) {
        const double row = std::floor(y + 0.5 - dest.top + offset.y);
        // Rows outside the image are skipped, leaving the surface there as it was; the image is
        // not repeated or stretched.
        if (row < 0 || row >= imageHeight) continue;
        const std::uint8_t* src =
            rgba + (static_cast<std::size_t>(row) * imageWidth + (column0 + (xFrom - area.left))) * 4;
        std::uint8_t* dst = surface.pixelAddress(xFrom, y);
        if (xTo <= xFrom) continue;
        // With every source alpha at 255 and no extra fading, blending would write the same bytes,
        // so whole rows can be copied.
        if (opaque && alpha >= 1.0f) {
            std::memcpy(dst, src, static_cast<std::size_t>(xTo - xFrom) * 4);
            continue;
        }
        for (int x = xFrom; x < xTo; ++x, src += 4, dst += 4)
            blendInto(dst, src[0], src[1], src[2], scaled[src[3]]);
    }
}

}  // namespace grizzlewick
