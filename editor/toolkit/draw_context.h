// Drawing into the toolkit's RGBA surface.
//
// Pixel rules (coordinates in frame pixels, the surface's origin top-left):
// - Areas (fillRect, drawRect, bitmaps) cover the pixels whose centres (x + ½, y + ½) lie in
//   the rectangle; for whole-number edges that is columns left … right − 1, rows top … bottom − 1.
// - Lines address pixels by their whole-number coordinates. A line from A to B of width w
//   covers, for a mostly horizontal line, in every column x with min(Ax, Bx) ≤ x < max(Ax, Bx)
//   (the far end excluded), the rows y with yc − h ≤ y < yc + h, where yc is the line's height
//   at column x and h = w·length / (2·|Bx − Ax|) keeps the thickness across the line w. Mostly
//   vertical lines the same with the axes swapped. So a horizontal segment from (x, y) to
//   (x + 1, y) of width 2 covers exactly the two pixels (x, y − 1) and (x, y); of width 1 the
//   pixel (x, y). Widths below 1 draw as 1. A line of zero length draws nothing.
// - Colours blend over the surface with their alpha a: c = (src·a + dst·(255 − a) + 127) / 255
//   per channel, alpha out = a + dst_alpha·(255 − a) / 255; a = 255 replaces, a = 0 leaves the
//   pixel untouched.
// - Everything is clipped to the clip rectangle (the frame sets it to the area being repainted).
// - kAntiAliasing weights the line colour by the part of each pixel the line covers (16 samples
//   per pixel around its whole-number position); kAliasing covers whole pixels as above.
#pragma once

#include <cstdint>

#include "editor/platform/pixels.h"
#include "editor/toolkit/color.h"
#include "editor/toolkit/draw_surface.h"
#include "editor/toolkit/geometry.h"

namespace grizzlewick {

enum CDrawMode { kAliasing = 0, kAntiAliasing = 1 };
enum CDrawStyle { kDrawStroked = 0, kDrawFilled = 1, kDrawFilledAndStroked = 2 };

class CDrawContext {
public:
    // UI thread, like everything here. The surface must outlive the context.
    explicit CDrawContext(CDrawSurface& surface);

    void setDrawMode(CDrawMode mode) { drawMode = mode; }
    CDrawMode getDrawMode() const { return drawMode; }
    void setLineWidth(CCoord width) { lineWidth = width; }
    CCoord getLineWidth() const { return lineWidth; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& color) { fillColor = color; }
    const CColor& getFillColor() const { return fillColor; }

    // Lines in the frame colour at the line width.
    void moveTo(const CPoint& point) { penPosition = point; }
    void lineTo(const CPoint& point);
    void drawLine(const CPoint& from, const CPoint& to);
    CPoint getPenPosition() const { return penPosition; }

    // Stroked: a border of round(line width) pixels (at least 1) inside the rectangle's pixels,
    // in the frame colour. Filled: the rectangle's pixels in the fill colour.
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect) { fillPixels(surface.pixelsInside(rect), fillColor); }

    // The clip is kept within the surface.
    void setClipRect(const CRect& rect);
    void setClipPixels(const platform::PixelRect& rect);
    void resetClipRect() { clip = surface.bounds(); }
    CRect getClipRect() const;
    const platform::PixelRect& getClipPixels() const { return clip; }

    // Back to the initial state: aliased, width 1, black frame, white fill, clip = surface.
    void resetState();

    // Copies an RGBA image: destination pixel (x, y) takes the image pixel at
    // (floor(x + ½ − dest.left + offset.x), floor(y + ½ − dest.top + offset.y)), the nearest
    // one to its centre, so fractional offsets round to the nearer image row or column; pixels
    // that fall outside the image stay untouched. The image's alpha is scaled by `alpha`
    // (0 … 1) and blended as above. `opaque` promises that every image pixel has alpha 255,
    // so that rows are copied at full alpha (the same pixels, sooner).
    void drawImage(const std::uint8_t* rgba, int imageWidth, int imageHeight, const CRect& dest,
                   const CPoint& offset, float alpha, bool opaque = false);

    CDrawSurface& getSurface() { return surface; }

private:
    void fillPixels(const platform::PixelRect& area, const CColor& color);
    void blend(int x, int y, const CColor& color, unsigned alpha);
    void aliasedLine(const CPoint& from, const CPoint& to);
    void antiAliasedLine(const CPoint& from, const CPoint& to);

    CDrawSurface& surface;
    platform::PixelRect clip;
    CDrawMode drawMode = kAliasing;
    CCoord lineWidth = 1;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CPoint penPosition;
};

}  // namespace grizzlewick
