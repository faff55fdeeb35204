/*
 * Formats a linear amplitude as dBFS text: 1.0 gives 0.00, 0.5 gives -6.02.
 */
#include "host/levels.h"

#include <cstdio>

namespace grizzlewick::host {

std::string dbfs(double linear) {
    if (linear <= 0.0) return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dBFS", 20.0 * std::log10(linear));
    return text;
}

}  // namespace grizzlewick::host
