#include "host/curve_plot.h"

#include <plplot.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/errors.h"
#include "host/output_file.h"

namespace grizzlewick::host {

namespace {

// The colour map: 0 background, 1 frame and text, 2 grid, then the channels, then the
// reference (darker than the grid, so that it shows on top of a curve).
const unsigned char kColours[][3] = {
    {255, 255, 255}, {0, 0, 0}, {190, 190, 190}, {31, 87, 180}, {200, 40, 40}, {30, 150, 60}, {220, 130, 0},
    {105, 105, 105},
};
constexpr int kFirstChannelColour = 3;
constexpr int kChannelColours = 4;
constexpr int kReferenceColour = 7;

// PLplot ends the process on an error of its own: leave one line and no temporary file.
extern "C" int onPlotError(PLCHAR_VECTOR message) {
    discardPendingOutputs();
    std::fprintf(stderr, "grizzlewick-host: cannot draw the plot: %s\n", message ? message : "PLplot failed");
    std::fflush(stderr);
    _exit(kExitRunError);
}

void requireCairoDriver() {
    // PLplot fills arrays of ours, as long as the count says.
    std::vector<const char*> menuStorage(256), nameStorage(256);
    const char** menu = menuStorage.data();
    const char** names = nameStorage.data();
    int count = static_cast<int>(nameStorage.size());
    plgDevs(&menu, &names, &count);
    for (int i = 0; i < count; ++i)
        if (names[i] != nullptr && std::strcmp(names[i], "memcairo") == 0) return;
    throw RunError("cannot draw the plot: PLplot has no cairo driver (Debian: plplot-driver-cairo)");
}

// PLplot reads '#' as the start of an escape sequence.
std::string plotText(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '#' ? std::string("##") : std::string(1, c);
    return out;
}

struct Range {
    double low, high;
};

// Ticks in whole 6 dB (a factor of two), coarser for wide ranges.
double tickFor(double span) { return span <= 96.0 ? 6.0 : span <= 192.0 ? 12.0 : 24.0; }

// Output levels from the lowest input level up (or lower, to show a curve that falls below
// it, by at most 60 dB), in whole 6 dB; silence is drawn at the bottom. A range the caller
// fixed is taken as it is.
Range outputRange(const Curve& curve, const PlotOptions& options) {
    if (std::isfinite(options.outputFromDb) && std::isfinite(options.outputToDb))
        return {options.outputFromDb, options.outputToDb};
    double low = curve.settings.fromDb, high = curve.settings.toDb;
    for (const CurvePoint& p : curve.points)
        for (double y : p.outputs) {
            const double db = levelDb(y);
            if (!std::isfinite(db)) continue;
            low = std::min(low, std::max(db, curve.settings.fromDb - 60.0));
            high = std::max(high, db);
        }
    return {6.0 * std::floor(low / 6.0), 6.0 * std::ceil(high / 6.0)};
}

struct LineStyle {
    PLINT colour, style;
    PLFLT width;
};

// The first channel wide and solid, the others narrower and dashed, and the reference thin
// and dashed: drawn in that order, each stays visible where it lies on another.
LineStyle channelStyle(std::size_t c) {
    const auto colour = static_cast<PLINT>(kFirstChannelColour + c % kChannelColours);
    return c == 0 ? LineStyle{colour, 1, 3.0} : LineStyle{colour, 2, 1.5};
}
const LineStyle kReferenceStyle{kReferenceColour, 3, 1.0};

void drawLines(const Curve& curve, const Range& y, std::vector<std::string>& labels, std::vector<LineStyle>& styles) {
    const auto n = static_cast<PLINT>(curve.points.size());
    std::vector<PLFLT> xs, ys(curve.points.size());
    for (const CurvePoint& p : curve.points) xs.push_back(p.inputDb);
    const auto line = [&](const LineStyle& s) {
        plcol0(s.colour);
        pllsty(s.style);
        plwidth(s.width);
        plline(n, xs.data(), ys.data());
        styles.push_back(s);
    };
    const std::size_t channels = curve.points.empty() ? 0 : curve.points.front().outputs.size();
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t k = 0; k < curve.points.size(); ++k) {
            const double db = levelDb(curve.points[k].outputs[c]);
            ys[k] = std::isnan(db) ? y.low : std::clamp(db, y.low, y.high);
        }
        line(channelStyle(c));
        labels.push_back("output " + std::to_string(c + 1) + (channels == 2 ? (c == 0 ? " (left)" : " (right)") : ""));
    }
    // The reference: output = input.
    for (std::size_t k = 0; k < xs.size(); ++k) ys[k] = std::clamp(xs[k], y.low, y.high);
    line(kReferenceStyle);
    labels.push_back("output = input");
}

void drawLegend(const std::vector<std::string>& labels, const std::vector<LineStyle>& styles) {
    const auto n = static_cast<PLINT>(labels.size());
    std::vector<const char*> text;
    for (const auto& l : labels) text.push_back(l.c_str());
    std::vector<PLINT> options(labels.size(), PL_LEGEND_LINE), textColours(labels.size(), 1), colours, lineStyles;
    std::vector<PLFLT> widths;
    for (const LineStyle& s : styles) {
        colours.push_back(s.colour);
        lineStyles.push_back(s.style);
        widths.push_back(s.width);
    }
    PLFLT width = 0, height = 0;
    pllsty(1);
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, PL_POSITION_LEFT | PL_POSITION_TOP, 0.02,
             0.02, 0.08, 0, 2, 1, 0, 0, n, options.data(), 1.0, 0.9, 1.8, 0.0, textColours.data(), text.data(),
             nullptr, nullptr, nullptr, nullptr, colours.data(), lineStyles.data(), widths.data(), nullptr, nullptr,
             nullptr, nullptr);
}

}  // namespace

RgbImage plotCurve(const Curve& curve, const PlotOptions& options) {
    requireCairoDriver();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kPlotWidth) * kPlotHeight * 4, 255);
    plsexit(onPlotError);
    plsdev("memcairo");
    plsmema(kPlotWidth, kPlotHeight, rgba.data());
    plscmap0n(static_cast<PLINT>(sizeof kColours / sizeof kColours[0]));
    for (PLINT i = 0; i < static_cast<PLINT>(sizeof kColours / sizeof kColours[0]); ++i)
        plscol0(i, kColours[i][0], kColours[i][1], kColours[i][2]);
    plinit();
    const Range y = outputRange(curve, options);
    pladv(0);
    plvsta();
    plwind(curve.settings.fromDb, curve.settings.toDb, y.low, y.high);
    const double xTick = tickFor(curve.settings.toDb - curve.settings.fromDb), yTick = tickFor(y.high - y.low);
    plcol0(2);
    plwidth(1.0);
    plbox("g", xTick, 0, "g", yTick, 0);
    plcol0(1);
    plbox("bcnst", xTick, 0, "bcnstv", yTick, 0);
    pllab("input level (dBFS)", "output level (dBFS)", "");
    plmtex("t", 2.2, 0.5, 0.5, plotText(options.title).c_str());
    plschr(0.0, 0.8);
    const std::string subtitle = options.subtitle.empty() ? curveMethodText(curve) : options.subtitle;
    plmtex("t", 0.8, 0.5, 0.5, plotText(subtitle).c_str());
    plschr(0.0, 1.0);
    std::vector<std::string> labels;
    std::vector<LineStyle> styles;
    drawLines(curve, y, labels, styles);
    // Silence has no level in dB: it is drawn along the bottom edge, and said so there.
    plcol0(1);
    plschr(0.0, 0.7);
    plptex(curve.settings.fromDb + 0.01 * (curve.settings.toDb - curve.settings.fromDb),
           y.low + 0.025 * (y.high - y.low), 1.0, 0.0, 0.0, "silence: along the bottom edge");
    plschr(0.0, 1.0);
    drawLegend(labels, styles);
    plend();

    RgbImage image;
    image.width = kPlotWidth;
    image.height = kPlotHeight;
    image.rgb.resize(static_cast<std::size_t>(kPlotWidth) * kPlotHeight * 3);
    for (std::size_t i = 0, n = image.rgb.size() / 3; i < n; ++i)
        std::memcpy(&image.rgb[3 * i], &rgba[4 * i], 3);
    return image;
}

}  // namespace grizzlewick::host
