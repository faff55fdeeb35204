// A transfer curve drawn as a picture, through PLplot's cairo driver into memory: input level
// (dBFS) across, output level (dBFS) up, one line per output channel and the line
// output = input for reference. The same curve always gives the same pixels. Main thread.
#pragma once

#include <limits>
#include <string>

#include "host/curve.h"
#include "host/editor_window.h"

namespace grizzlewick::host {

constexpr int kPlotWidth = 800;
constexpr int kPlotHeight = 600;

struct PlotOptions {
    std::string title;
    std::string subtitle;  // empty: how the curve was measured
    // The output axis, dBFS; both NaN: fitted to the curve (in whole 6 dB). A fixed range
    // draws several curves on the same scale.
    double outputFromDb = std::numeric_limits<double>::quiet_NaN();
    double outputToDb = std::numeric_limits<double>::quiet_NaN();
};

// RunError if PLplot cannot draw (its cairo driver missing).
RgbImage plotCurve(const Curve& curve, const PlotOptions& options);

}  // namespace grizzlewick::host
