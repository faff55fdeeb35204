// Elementary functions computed from IEEE basic operations only, so that every target
// (glibc, mingw's runtime, x86 with SSE2, aarch64) gives the same bits. Accurate to about one
// unit in the last place of a double; results rounded to float are the correctly rounded
// float result except in rare ties of double rounding. Not for the audio loop: they serve
// coefficient and gain updates.
#pragma once

namespace grizzlewick::pmath {

double log(double x);    // natural logarithm; x <= 0 gives -inf or NaN as std::log does
double log10(double x);  // decimal logarithm
double exp(double x);    // e^x; overflows to +inf, underflows to 0
double cos(double x);    // cosine, any finite x; NaN or inf gives NaN
double pow(double x, double y);  // x^y for x > 0; x == 0 gives 0 for y > 0

}  // namespace grizzlewick::pmath
