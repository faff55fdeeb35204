// A transfer curve drawn as a picture, through PLplot's cairo driver into memory: input level
// (dBFS) across, output level (dBFS) up, one line per output channel and the line
// output = input for reference. The same curve always gives the same pixels. Main thread.
#pragma once

#include <string>

#include "host/curve.h"
#include "host/editor_window.h"

namespace grizzlewick::host {

constexpr int kPlotWidth = 800;
constexpr int kPlotHeight = 600;

// RunError if PLplot cannot draw (its cairo driver missing).
RgbImage plotCurve(const Curve& curve, const std::string& title);

}  // namespace grizzlewick::host
