// Float-to-pixel conversions that stay defined for every input: values are clamped into a
// range far beyond any surface before the cast, NaN becomes 0.
#pragma once

#include <cmath>

namespace grizzlewick::toolkit {

constexpr double kPixelLimit = 1 << 24;

inline int clampToPixel(double v) {
    if (!(v == v)) return 0;
    if (v < -kPixelLimit) return static_cast<int>(-kPixelLimit);
    if (v > kPixelLimit) return static_cast<int>(kPixelLimit);
    return static_cast<int>(v);
}
inline int floorToPixel(double v) { return clampToPixel(std::floor(v)); }
inline int ceilToPixel(double v) { return clampToPixel(std::ceil(v)); }

}  // namespace grizzlewick::toolkit
