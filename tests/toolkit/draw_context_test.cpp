// Pixel rules of the draw context: lines, rectangles, clipping, colour blending, images.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "editor/toolkit/draw_context.h"
#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Draws lines, rectangles and images on small surfaces and compares the resulting pixels with
// sets, formulas or values worked out by hand. Line tests mostly go through line(), which paints
// on a fresh black surface and hands back what touched() finds there; the other tests build a
// surface and a context themselves and read single pixels. Two rules recur: right and bottom edges
// are excluded, and a filled rectangle or image covers a pixel when the pixel's centre lies
// inside. The random tests use fixed seeds, so a failing index can be reproduced.
constexpr CColor kRed(233, 0, 0, 255);

// The pixels that differ from the untouched black surface.
Pixels touched(const CDrawSurface& s) {
    // Paint in pure opaque black cannot be told from the background here, so tests that use this
    // set must draw in another colour.
    Pixels out;
    for (int y = 0; y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x)
            if (s.getPixel(x, y) != kBlackCColor) out.insert({x, y});
    return out;
}

// The line runs from the point set by moveTo to the one given to lineTo. Mode, width and colour
// have to be set before lineTo, which is the call that paints.
Pixels line(CPoint a, CPoint b, double width, CDrawMode mode = kAliasing, int w = 40, int h = 40) {
    CDrawSurface surface(w, h);
    CDrawContext context(surface);
    context.setDrawMode(mode);
    context.setLineWidth(width);
    context.setFrameColor(kRed);
    context.moveTo(a);
    context.lineTo(b);
    return touched(surface);
}

// One line and the exact set of pixels it must cover; a missing pixel fails the comparison just as
// an extra one does.
struct LineCase {
    CPoint from, to;
    double width;
    Pixels expected;
};

TEST(DrawContextLine, CoversTheDocumentedPixels) {
    const LineCase cases[] = {
        // The shaper's segments: one unit long, width 2 -> the column's two rows y-1 and y.
        {{10, 20}, {11, 20}, 2, {{10, 19}, {10, 20}}},
        {{11, 20}, {10, 20}, 2, {{10, 19}, {10, 20}}},  // drawn backwards: same pixels
        {{10, 20}, {11, 20}, 1, {{10, 20}}},
        {{10, 20}, {11, 20}, 3, {{10, 19}, {10, 20}, {10, 21}}},
        {{10, 20}, {13, 20}, 2, {{10, 19}, {10, 20}, {11, 19}, {11, 20}, {12, 19}, {12, 20}}},
        {{10, 20}, {11, 20}, 0.25, {{10, 20}}},  // thinner than 1 draws as 1
        // Vertical: the two columns x-1 and x, far end excluded.
        {{5, 3}, {5, 6}, 2, {{4, 3}, {5, 3}, {4, 4}, {5, 4}, {4, 5}, {5, 5}}},
        // 45 degrees at width 1: exactly the diagonal.
        {{0, 0}, {4, 4}, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // Zero length draws nothing.
        {{7, 7}, {7, 7}, 2, {}},
    };
    for (const LineCase& c : cases) {
        // All cases share one EXPECT line, so the trace names the segment that failed.
        SCOPED_TRACE(::testing::Message() << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x
                                        << "," << c.to.y << ") width " << c.width);
        EXPECT_EQ(line(c.from, c.to, c.width), c.expected);
    }
}

TEST(DrawContextLine, DirectionDoesNotMatterForAliasedLines) {
    std::mt19937 random(7);
    // The range reaches 5 units beyond the 40 x 40 surface on every side, so lines cut off by the
    // surface edge are compared as well.
    std::uniform_real_distribution<double> coordinate(-5.0, 45.0);
    std::uniform_real_distribution<double> width(0.5, 5.0);
    for (int i = 0; i < 300; ++i) {
        const CPoint a(coordinate(random), coordinate(random));
        const CPoint b(coordinate(random), coordinate(random));
        const double w = width(random);
        EXPECT_EQ(line(a, b, w), line(b, a, w)) << i;
    }
}

TEST(DrawContextLine, ShaperStaircaseIsVisibleInEveryColumnOfItsArea) {
    // 128 segments of width 2 at rows 103 + entry, drawn clipped to the control's own pixels
    // (70 … 197 × 103 … 230), as the frame repaints the control. Entries 0 and 128 are the
    // extremes: each must still leave a visible pixel inside.
    CDrawSurface surface(277, 340);
    // One context draws all the segments, so the clip, mode and width set here hold for the whole
    // loop and only colour and position change.
    CDrawContext context(surface);
    context.setClipRect(CRect(70, 103, 198, 231));
    context.setDrawMode(kAliasing);
    context.setLineWidth(2);
    int entries[128];
    // 37 and 129 share no factor, so the formula gives 128 different heights; i = 4, for example,
    // gives 148 % 129 = 19. Neighbouring columns thus sit at very different rows, and a segment
    // spilling sideways would show up.
    for (int i = 0; i < 128; ++i) entries[i] = (i * 37) % 129;  // 0 … 128 in a scrambled order
    entries[0] = 0;
    entries[1] = 128;
    for (int i = 0; i < 128; ++i) {
        // The red part runs from 1 to 128 and is unique to each segment, so a pixel tells which
        // segment painted it.
        context.setFrameColor(CColor(static_cast<std::uint8_t>(i + 1), 200, 0, 255));
        context.moveTo(CPoint(70 + i, 103 + entries[i]));
        context.lineTo(CPoint(71 + i, 103 + entries[i]));
    }
    for (int i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        const int y = 103 + entries[i];
        const CColor mine(static_cast<std::uint8_t>(i + 1), 200, 0, 255);
        int visible = 0;
        // The whole column is scanned, not just the two expected rows, so that stray pixels of
        // this segment are found too.
        for (int row = 0; row < 340; ++row) {
            const bool on = surface.getPixel(70 + i, row) == mine;
            if (row == y - 1 || row == y) {
                // The clip decides at the extremes. Entry 0 gives y = 103 with rows 102 and 103,
                // of which 103 remains; entry 128 gives y = 231 with rows 230 and 231, of which
                // 230 remains.
                EXPECT_EQ(on, row >= 103 && row <= 230) << "row " << row;
            } else {
                EXPECT_FALSE(on) << "row " << row;
            }
            visible += on;
        }
        EXPECT_GE(visible, 1);
    }
    // Nothing outside the clip.
    for (const auto& p : touched(surface)) {
        EXPECT_GE(p.first, 70);
        EXPECT_LT(p.first, 198);
        EXPECT_GE(p.second, 103);
        EXPECT_LT(p.second, 231);
    }
}

// Clipping must cut pixels off without moving the rest of the line. If the line were shortened at
// the clip edge and then rasterised from its new end, rounding could shift pixels inside the clip,
// which the comparison with the unclipped surface would reveal.
TEST(DrawContextLine, ClippingEqualsDrawingThenMasking) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-10.0, 50.0);
    const CRect clip(8, 5, 27, 31);
    for (int i = 0; i < 200; ++i) {
        const CPoint a(coordinate(random), coordinate(random));
        const CPoint b(coordinate(random), coordinate(random));
        for (CDrawMode mode : {kAliasing, kAntiAliasing}) {
            CDrawSurface full(40, 40), clipped(40, 40);
            CDrawContext fullContext(full), clippedContext(clipped);
            clippedContext.setClipRect(clip);
            // Both contexts get the same settings and the same line, so the clip rectangle is the
            // one difference between the two surfaces.
            for (CDrawContext* c : {&fullContext, &clippedContext}) {
                c->setDrawMode(mode);
                c->setLineWidth(2.5);
                c->setFrameColor(kRed);
                c->drawLine(a, b);
            }
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    // The clip rectangle written out as whole pixels: left and top belong to it,
                    // right and bottom do not.
                    const bool inside = x >= 8 && x < 27 && y >= 5 && y < 31;
                    // ASSERT ends the test at the first wrong pixel; otherwise one bad line could
                    // report up to 1600 failures.
                    ASSERT_EQ(clipped.getPixel(x, y), inside ? full.getPixel(x, y) : kBlackCColor)
                        << i << " at " << x << "," << y;
                }
        }
    }
}

TEST(DrawContextLine, AntiAliasedLineWeighsThePartOfEachPixelItCovers) {
    CDrawSurface surface(20, 20);
    CDrawContext context(surface);
    context.setDrawMode(kAntiAliasing);
    context.setLineWidth(2);
    context.setFrameColor(CColor(255, 255, 255, 255));
    // The band 8.25 <= y < 10.25: row 9 whole, row 8 a quarter, row 10 three quarters
    // (4 x 4 samples per pixel around its whole-number position).
    context.drawLine(CPoint(2, 9.25), CPoint(12, 9.25));
    EXPECT_EQ(surface.getPixel(5, 7), kBlackCColor);
    // Row 8 stands for 7.5 to 8.5 here, and the band covers it from 8.25 on: 4 of 16 samples, 255
    // / 4 = 63.75, rounded to 64.
    EXPECT_EQ(surface.getPixel(5, 8), CColor(64, 64, 64, 255));
    EXPECT_EQ(surface.getPixel(5, 9), CColor(255, 255, 255, 255));
    // Row 10 stands for 9.5 to 10.5 and is covered up to 10.25: 12 of 16 samples, 191.25, rounded
    // to 191.
    EXPECT_EQ(surface.getPixel(5, 10), CColor(191, 191, 191, 255));
    EXPECT_EQ(surface.getPixel(5, 11), kBlackCColor);
    // Along the line: from x = 2 up to, not including, x = 12.
    EXPECT_EQ(surface.getPixel(12, 9), CColor(128, 128, 128, 255));
    // Column 12 stands for 11.5 to 12.5, so the end at x = 12 covers half of it and gives 128,
    // while column 13 starts at 12.5 and gets nothing.
    EXPECT_EQ(surface.getPixel(13, 9), kBlackCColor);
}

TEST(DrawContextLine, NonFiniteOrHugeCoordinatesAreHarmless) {
    // One coordinate that is not finite is enough to drop the whole line, whichever end it belongs
    // to.
    EXPECT_TRUE(line({std::nan(""), 3}, {10, 3}, 2).empty());
    EXPECT_TRUE(line({0, 3}, {INFINITY, 3}, 2).empty());
    // A line far outside the surface, and one whose length overflows any pixel count.
    EXPECT_TRUE(line({-1e300, -1e300}, {-1e299, -1e300}, 2).empty());
    // This line does cross the surface, so it must fill all 40 columns of row 5. The work has to
    // be limited to the surface, since stepping through 2e30 pixels would not end.
    EXPECT_EQ(line({-1e30, 5}, {1e30, 5}, 1).size(), 40u);
}

TEST(DrawContextColor, BlendsWithAlpha) {
    struct Case {
        CColor paint;
        CColor expected;  // over opaque (0, 100, 200)
    } cases[] = {
        {{255, 0, 0, 255}, {255, 0, 0, 255}},
        {{255, 0, 0, 0}, {0, 100, 200, 255}},
        // (src * a + dst * (255 - a) + 127) / 255
        {{255, 255, 255, 128}, {128, 178, 228, 255}},
        {{10, 20, 30, 51}, {2, 84, 166, 255}},
    };
    // Worked for the third case: red (255 * 128 + 0 * 127 + 127) / 255 = 128, green (255 * 128 +
    // 100 * 127 + 127) / 255 = 178 after integer division. The surface's alpha stays 255 in every
    // case.
    for (const Case& c : cases) {
        CDrawSurface surface(4, 4, CColor(0, 100, 200, 255));
        CDrawContext context(surface);
        context.setFillColor(c.paint);
        // Covers pixels 1 and 2 in both directions, so (0, 0) and (3, 3) are the diagonal
        // neighbours that must keep the old colour.
        context.fillRect(CRect(1, 1, 3, 3));
        EXPECT_EQ(surface.getPixel(1, 1), c.expected);
        EXPECT_EQ(surface.getPixel(2, 2), c.expected);
        EXPECT_EQ(surface.getPixel(0, 0), CColor(0, 100, 200, 255));
        EXPECT_EQ(surface.getPixel(3, 3), CColor(0, 100, 200, 255));
    }
}

TEST(DrawContextRect, FilledAndStrokedCoverTheRectanglesPixels) {
    CDrawSurface surface(12, 12);
    CDrawContext context(surface);
    context.setFillColor(CColor(0, 0, 255, 255));
    context.setFrameColor(kRed);
    context.setLineWidth(2);
    context.drawRect(CRect(2, 3, 9, 10), kDrawFilledAndStroked);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 9 && y >= 3 && y < 10;
            // The stroke of width 2 lies wholly inside the rectangle: columns 2, 3 and 7, 8, rows
            // 3, 4 and 8, 9. It covers the fill there, so border is tested before inside.
            const bool border = inside && (x < 4 || x >= 7 || y < 5 || y >= 8);
            const CColor expected = border ? kRed : inside ? CColor(0, 0, 255, 255) : kBlackCColor;
            EXPECT_EQ(surface.getPixel(x, y), expected) << x << "," << y;
        }
}

TEST(DrawContextRect, FractionalEdgesTakeThePixelsWhoseCentresAreInside) {
    CDrawSurface surface(10, 10);
    CDrawContext context(surface);
    context.setFillColor(kRed);
    // Column centres 1.5, 2.5, 3.5 lie in [1.5, 4.5); row centres 2.5 … 5.5 in [2.4, 5.6).
    context.fillRect(CRect(1.5, 2.4, 4.5, 5.6));
    Pixels expected;
    // The lower bound counts as inside and the upper does not: column 1 has its centre exactly at
    // 1.5 and is painted, column 4 has its centre exactly at 4.5 and is not.
    for (int y = 2; y <= 5; ++y)
        for (int x = 1; x <= 3; ++x) expected.insert({x, y});
    EXPECT_EQ(touched(surface), expected);
}

TEST(DrawContextImage, DrawsAtAnOffsetWithAlpha) {
    // A 4 x 3 image; pixel (x, y) = (40x, 40y, 255, 255), one transparent pixel.
    std::vector<std::uint8_t> rgba(4 * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &rgba[(y * 4 + x) * 4];
            p[0] = static_cast<std::uint8_t>(40 * x);
            p[1] = static_cast<std::uint8_t>(40 * y);
            p[2] = 255;
            // The transparent pixel (3, 2) lands at surface position (7, 7), which must keep its
            // grey although the draw call covers it.
            p[3] = (x == 3 && y == 2) ? 0 : 255;
        }
    CBitmap bitmap(4, 3, rgba.data());
    CDrawSurface surface(10, 10, CColor(100, 100, 100, 255));
    CDrawContext context(surface);
    // Destination 3 x 2 at (5, 6), image area from (1, 1): image columns 1 … 3, rows 1 … 2.
    bitmap.draw(&context, CRect(5, 6, 8, 8), CPoint(1, 1), 0.5f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            CColor expected(100, 100, 100, 255);
            if (x >= 5 && x < 8 && y >= 6 && y < 8) {
                // Back from surface to image: the distance from the destination's corner (5, 6)
                // plus the image offset (1, 1).
                const int ix = x - 5 + 1, iy = y - 6 + 1;
                const int a = (ix == 3 && iy == 2) ? 0 : 128;  // lround(255 * 0.5)
                // The same rounding as for filled colours. Image column 1 has red 40, which over
                // 100 at alpha 128 gives (5120 + 12700 + 127) / 255 = 70.
                auto mix = [a](int s, int d) {
                    return static_cast<std::uint8_t>((s * a + d * (255 - a) + 127) / 255);
                };
                expected = CColor(mix(40 * ix, 100), mix(40 * iy, 100), mix(255, 100), 255);
            }
            EXPECT_EQ(surface.getPixel(x, y), expected) << x << "," << y;
        }
}

TEST(DrawContextImage, ImagePixelsBeyondTheImageLeaveTheSurfaceAlone) {
    // The vector from solidPixels ends with this statement, so the later draw relies on the bitmap
    // having its own copy of the pixels.
    CBitmap bitmap(2, 2, solidPixels(2, 2, kRed).data());
    CDrawSurface surface(8, 8);
    CDrawContext context(surface);
    // An image column is x - 3 and an image row is y - 1; positions where either falls outside 0
    // to 1 have no image pixel to show.
    bitmap.draw(&context, CRect(0, 0, 8, 8), CPoint(-3, -1));
    // Image columns 0 … 1 land at x 3 … 4, rows at y 1 … 2.
    EXPECT_EQ(touched(surface), (Pixels{{3, 1}, {4, 1}, {3, 2}, {4, 2}}));
}

TEST(DrawContextImage, FractionalOffsetRoundsToTheNearerRow) {
    // The button's case: a 55-row image, a destination 27.5 high, offsets 0 and 27.5.
    CBitmap* strip = rowCodedBitmap(3, 55);
    struct Case {
        double offsetY;
        int firstRow;
    } cases[] = {{0, 0}, {27.5, 28}, {27.4, 27}, {1.5, 2}};
    // The row comes from the pixel centre: at y = 10 it is offset + 0.5, rounded down. 27.5 gives
    // 28, 27.4 gives 27.9 and so 27, 1.5 gives 2.
    for (const Case& c : cases) {
        CDrawSurface surface(3, 40);
        CDrawContext context(surface);
        strip->draw(&context, CRect(0, 10, 3, 37.5), CPoint(0, c.offsetY));
        EXPECT_EQ(surface.getPixel(1, 9), kBlackCColor);
        // 27 rows, since the centre of row 36 is at 36.5, above the bottom edge of 37.5. With the
        // offset 27.5 the last one shows image row 54, the end of the strip.
        for (int y = 10; y <= 36; ++y)
            EXPECT_EQ(codedRow(surface.getPixel(1, y)), c.firstRow + (y - 10))
                << "offset " << c.offsetY << " row " << y;
        EXPECT_EQ(surface.getPixel(1, 37), kBlackCColor);  // centre 37.5 is outside
    }
    strip->forget();
}

TEST(DrawContextImage, NoAlphaOrBadOffsetDrawsNothing) {
    CBitmap bitmap(2, 2, solidPixels(2, 2, kRed).data());
    // A NaN fails every ordered comparison, so it has to be handled as well as the plain values at
    // or below zero.
    for (float alpha : {0.0f, -1.0f, std::nanf("")}) {
        CDrawSurface surface(4, 4);
        CDrawContext context(surface);
        bitmap.draw(&context, CRect(0, 0, 2, 2), CPoint(0, 0), alpha);
        EXPECT_TRUE(touched(surface).empty()) << alpha;
    }
    CDrawSurface surface(4, 4);
    CDrawContext context(surface);
    // Offsets like these do not fit an integer, and converting them unchecked would be undefined
    // behaviour in C++. Both calls paint on one surface, which must still be black afterwards.
    bitmap.draw(&context, CRect(0, 0, 2, 2), CPoint(1e300, std::nan("")));
    bitmap.draw(&context, CRect(0, 0, 2, 2), CPoint(-1e300, 0));
    EXPECT_TRUE(touched(surface).empty());
}

}  // namespace
}  // namespace grizzlewick::testing
