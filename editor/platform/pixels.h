// Plain pixel geometry and the read-only view of the toolkit's RGBA surface that a window
// shows. Integer pixels, half-open: left and top inside, right and bottom outside.
#pragma once

#include <algorithm>
#include <cstdint>

namespace grizzlewick::platform {

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(const PixelRect& o) const {
        return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
    }
    // Overlapping or sharing an edge.
    bool touches(const PixelRect& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    PixelRect intersect(const PixelRect& o) const {
        PixelRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                    std::min(bottom, o.bottom)};
        if (r.empty()) return {};
        return r;
    }
    PixelRect unite(const PixelRect& o) const {
        if (o.empty()) return *this;
        if (empty()) return o;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    bool operator==(const PixelRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Rows of width * 4 bytes, each pixel red, green, blue, alpha; the toolkit keeps it opaque.
struct SurfacePixels {
    const std::uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
};

}  // namespace grizzlewick::platform
