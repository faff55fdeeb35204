// `grizzlewick-host curve` against curves whose answer is known: our probe (a plain gain), the
// factory presets Linear and Bit Crush, the gain law with shaper and filters off, and the DC
// response of a band-pass; and its plot, the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "tests/host/host_run.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace grizzlewick::testing {
namespace {

struct Row {
    double inDb, in, out1Db, out1, out2Db, out2;
};

// The CSV of a stereo effect: the header, then rows of six numbers.
std::vector<Row> parseCsv(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "input_dbfs,input_linear,out1_dbfs,out1_linear,out2_dbfs,out2_linear");
    std::vector<Row> rows;
    while (std::getline(lines, line)) {
        double v[6];
        const char* p = line.c_str();
        for (double& x : v) {
            char* end = nullptr;
            x = std::strtod(p, &end);
            EXPECT_NE(end, p) << line;
            p = *end == ',' ? end + 1 : end;
        }
        rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    return rows;
}

std::vector<Row> curve(const std::vector<std::string>& args) {
    const Result r = run(host(args));
    expectSuccess(r);
    return parseCsv(r.out);
}

using HostCurve = HostTest;

// Any VST 2.4 effect: the probe doubles its gain parameter; both methods find that exactly.
TEST_F(HostCurve, ProbeGainByBothMethods) {
    for (const char* method : {"dc", "sine"}) {
        const auto rows = curve({"curve", kProbe, "--set", "Gain=0.25", "--method", method, "--from", "-80", "--to",
                                 "6", "--points", "44"});
        ASSERT_EQ(rows.size(), 44u);
        EXPECT_EQ(rows.front().inDb, -80.0);
        EXPECT_EQ(rows.back().inDb, 6.0);
        for (const Row& r : rows) {
            EXPECT_FLOAT_EQ(r.in, std::pow(10.0, r.inDb / 20.0)) << method;
            // Nine digits give every float back exactly.
            EXPECT_EQ(static_cast<float>(r.out1), static_cast<float>(r.in) * 0.5f) << method << " at " << r.inDb;
            EXPECT_EQ(r.out2, r.out1) << method;
            EXPECT_NEAR(r.out1Db, r.inDb - 6.0206, 1e-3) << method;
        }
    }
}

// Linear: each step gives the level where it starts, to 1/128; step 127 (from 0.585 on) holds.
TEST_F(HostCurve, LinearPresetFollowsTheInputWithinOneStep) {
    const auto rows = curve({"curve", kEffect, "--state", kPresets + "/linear.fxp"});
    ASSERT_EQ(rows.size(), 241u);
    const double stepRatio = std::pow(10.0, 1.0 / 635.0) - 1.0;  // a step's width over (magnitude + 1)
    const double top = std::pow(10.0, 127.0 / 635.0) - 1.0;
    const double limit = rows.back().out1;
    std::size_t below = 0;
    for (const Row& r : rows) {
        EXPECT_EQ(r.out2, r.out1);
        if (r.in < top * 0.999) {
            EXPECT_LE(std::fabs(r.out1 - r.in), (r.in + 1.0) * stepRatio + 1.0 / 256.0) << "at " << r.inDb << " dBFS";
            ++below;
        } else if (r.in > top * 1.001) {
            EXPECT_EQ(r.out1, limit) << "above the limit, at " << r.inDb << " dBFS";
        }
    }
    EXPECT_GT(below, 200u);
    EXPECT_NEAR(20.0 * std::log10(limit), -4.6, 0.1);
}

// Bit Crush: silence and quarters of full scale, times the default output gain of 0.5.
TEST_F(HostCurve, BitCrushGivesExactlyFiveLevels) {
    const auto rows = curve({"curve", kEffect, "--state", kPresets + "/bit-crush.fxp"});
    std::set<double> left, right;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        left.insert(rows[k].out1);
        right.insert(rows[k].out2);
        if (k > 0) {
            EXPECT_GE(rows[k].out1, rows[k - 1].out1) << "the levels rise with the input";
        }
    }
    const std::set<double> levels = {0.0, 0.125, 0.25, 0.375, 0.5};
    EXPECT_EQ(left, levels);
    EXPECT_EQ(right, levels);
}

struct GainLaw {
    const char* what;
    double preGain, prePan, postGain;
};

class HostCurveGainLaw : public HostTest, public ::testing::WithParamInterface<GainLaw> {};

// With shaper and filters off the chain is gain and equal-power pan, the clip at 1.0 and the
// output gain, in single precision: left cos(h (1 - pan) - h) 4 g^2, right cos(h pan - h) 4 g^2
// with h = pi/2 as a float (so a hard pan leaves -4.4e-8 of the gain on the far side).
float channelGain(double preGain, double pan) {
    const double h = 1.5707964f;
    const double g = 4.0 * static_cast<double>(static_cast<float>(preGain)) * static_cast<float>(preGain);
    return static_cast<float>(static_cast<double>(static_cast<float>(std::cos(static_cast<float>(h * pan - h)))) * g);
}

float chain(float gain, float in, float postGain) { return std::clamp(gain * in, -1.0f, 1.0f) * postGain; }

TEST_P(HostCurveGainLaw, IsThePanLawTimesTheOutputGain) {
    const GainLaw& g = GetParam();
    auto text = [](double v) { return std::to_string(v); };
    const auto rows = curve({"curve", kEffect, "--set", "3=0", "--set", "0=" + text(g.preGain), "--set",
                             "1=" + text(g.prePan), "--set", "2=" + text(g.postGain), "--from", "-40", "--to", "12",
                             "--points", "53"});
    ASSERT_EQ(rows.size(), 53u);
    const float pan = static_cast<float>(g.prePan), post = static_cast<float>(g.postGain);
    const float gainL = channelGain(g.preGain, 1.0 - pan), gainR = channelGain(g.preGain, pan);
    for (const Row& r : rows) {
        const double left = chain(gainL, static_cast<float>(r.in), post);
        const double right = chain(gainR, static_cast<float>(r.in), post);
        EXPECT_NEAR(r.out1, left, 3e-7 * std::fabs(left)) << g.what << " left at " << r.inDb;
        EXPECT_NEAR(r.out2, right, 3e-7 * std::fabs(right)) << g.what << " right at " << r.inDb;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostCurveGainLaw,
                         ::testing::Values(GainLaw{"defaults", 0.5, 0.5, 0.5}, GainLaw{"quiet_left", 0.4, 0.3, 0.8},
                                           GainLaw{"hard_left_loud", 0.7, 0.0, 1.0},
                                           GainLaw{"hard_right", 0.25, 1.0, 0.5}),
                         [](const ::testing::TestParamInfo<GainLaw>& info) { return std::string(info.param.what); });

// Band Filters: a band-pass before the shaper blocks DC, so held levels measure only the 30 %
// of dry signal; a sine in the pass band gets through.
TEST_F(HostCurve, HeldLevelsMeasureTheFiltersResponseAtZeroHertz) {
    const auto dc = curve({"curve", kEffect, "--state", kPresets + "/band-filters.fxp", "--points", "13"});
    for (const Row& r : dc) EXPECT_NEAR(r.out1, 0.3 * r.in, 1e-6 * r.in) << "at " << r.inDb;
    const auto sine = curve({"curve", kEffect, "--state", kPresets + "/band-filters.fxp", "--points", "13", "--method",
                             "sine", "--freq", "1500"});
    EXPECT_GT(sine.back().out1, 0.6) << "the pass band reaches the output";
}

// The plot: a real picture, the same bytes every time, and nothing in it that varies (a PNG
// of header, pixel data and end only: no time, no text).
TEST_F(HostCurve, PlotIsTheSameEveryTime) {
    const std::string a = path("a.png"), b = path("b.png"), csv = path("c.csv");
    const std::vector<std::string> args = {"curve", kEffect, "--state", kPresets + "/fold-back.fxp", "--points", "61"};
    auto with = [&](std::vector<std::string> extra) {
        auto all = args;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Result first = run(host(with({"--out", a, "--out", csv})), {kPlotLeaks});
    expectSuccess(first);
    EXPECT_NE(first.out.find("curve: 61 levels from -60 to 0 dBFS, held DC levels"), std::string::npos) << first.out;
    expectSuccess(run(host(with({"--out", b})), {kPlotLeaks}));
    const std::string png = slurp(a);
    EXPECT_EQ(png, slurp(b));
    const Result stdoutCsv = run(host(args));
    EXPECT_EQ(slurp(csv), stdoutCsv.out);

    std::vector<std::string> chunks;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const auto len = (static_cast<std::size_t>(static_cast<unsigned char>(png[at])) << 24) |
                         (static_cast<std::size_t>(static_cast<unsigned char>(png[at + 1])) << 16) |
                         (static_cast<std::size_t>(static_cast<unsigned char>(png[at + 2])) << 8) |
                         static_cast<unsigned char>(png[at + 3]);
        const std::string type = png.substr(at + 4, 4);
        if (chunks.empty() || chunks.back() != type) chunks.push_back(type);
        at += 12 + len;
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(a.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    std::size_t coloured = 0;  // the curve's blue and red
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 3 * i;
        coloured += (p[2] > 150 && p[0] < 80) || (p[0] > 150 && p[1] < 80);
    }
    stbi_image_free(pixels);
    EXPECT_GT(coloured, 500u) << "no curve drawn";
}

// The left margin of a plot: the output axis's numbers.
std::vector<unsigned char> outputAxis(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    EXPECT_NE(pixels, nullptr) << png;
    std::vector<unsigned char> margin;
    for (int y = 0; pixels && y < h; ++y) margin.insert(margin.end(), pixels + 3 * y * w, pixels + 3 * (y * w + 100));
    stbi_image_free(pixels);
    return margin;
}

// Fitted, Linear's axis ends at -60 dBFS and Band Filters' at -72; a fixed range draws both on
// one scale, whatever the curves, with the line under the title the caller gave.
TEST_F(HostCurve, FixedOutputAxisDrawsCurvesOnOneScale) {
    std::vector<std::vector<unsigned char>> fitted, fixed;
    for (const char* preset : {"linear", "band-filters"}) {
        const std::string state = kPresets + "/" + preset + ".fxp", a = path(std::string(preset) + "-fitted.png"),
                          b = path(std::string(preset) + "-fixed.png");
        expectSuccess(run(host({"curve", kEffect, "--state", state, "--points", "61", "--out", a}), {kPlotLeaks}));
        expectSuccess(run(host({"curve", kEffect, "--state", state, "--points", "61", "--plot-from", "-72", "--plot-to",
                                "0", "--subtitle", "a steady level in, the level out", "--out", b}),
                          {kPlotLeaks}));
        fitted.push_back(outputAxis(a));
        fixed.push_back(outputAxis(b));
    }
    EXPECT_NE(fitted[0], fitted[1]);
    EXPECT_EQ(fixed[0], fixed[1]);
    EXPECT_EQ(fixed[1], fitted[1]) << "Band Filters' fitted axis is the fixed one";
}

}  // namespace
}  // namespace grizzlewick::testing
