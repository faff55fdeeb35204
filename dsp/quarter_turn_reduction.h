// Argument reduction for the cosine: x = n * pi/2 + r with |r| <= about pi/4, r carried as a
// double-double so that arguments close to a multiple of pi/2 keep their full precision.
#pragma once

#include "dsp/double_double.h"

namespace grizzlewick::pmath::detail {

struct QuarterTurns {
    unsigned quadrant;  // n mod 4
    DoubleDouble rest;  // r
};

// For finite x >= 0. Small and moderate x (up to about 8e5) use a three-part pi/2 whose
// products with n are exact; larger x multiply by the bits of 2/pi held in a table, so every
// finite double is reduced correctly.
QuarterTurns reduceQuarterTurns(double x);

}  // namespace grizzlewick::pmath::detail
