/*
 * Feeds a running plug-in a row of input levels, measures its output at each, and turns the result
 * into CSV or a short description. measureCurve drives one LevelRunner, which owns the audio
 * buffers and the frame position within a level. For each level it resets that position, runs the
 * settling frames with their output ignored, then runs the measuring frames into per-channel sums
 * and peaks. The plug-in is not reset between levels, so the settling run has to absorb what the
 * previous one left behind. The text functions need only the finished Curve.
 */
#include "host/curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "host/plugin.h"

namespace grizzlewick::host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest frame: 0.25 s at 44100 Hz is 11025. The time must not be negative, as the
// cast would make a huge count of it.
std::size_t framesOf(double seconds, double rate) {
    return static_cast<std::size_t>(std::llround(seconds * rate));
}

// The plug-in's buffers, and the position within the level being held.
class LevelRunner {
public:
    // inPtr and outPtr point into the inner vectors, so those must not be resized, and a copy of
    // the runner would still point at the original's buffers.
    LevelRunner(Plugin& plugin, std::size_t block)
        : plugin(plugin),
          block(block),
          inputs(static_cast<std::size_t>(plugin.numInputs()), std::vector<float>(block)),
          outputs(static_cast<std::size_t>(plugin.numOutputs()), std::vector<float>(block)) {
        for (auto& b : inputs) inPtr.push_back(b.data());
        for (auto& b : outputs) outPtr.push_back(b.data());
    }

    // `frames` frames of the input level; `measure` sees each output block.
    template <typename Measure>
    void run(const CurveSettings& s, double rate, float peak, std::size_t frames, Measure&& measure) {
        // The last block may be partial: 11025 frames in blocks of 512 are 21 full blocks and one
        // of 273. Only the first n samples of each output belong to the current call, so n is
        // passed to measure.
        for (std::size_t done = 0; done < frames;) {
            const std::size_t n = std::min(block, frames - done);
            for (auto& in : inputs)
                for (std::size_t f = 0; f < n; ++f) in[f] = value(s, rate, peak, position + f);
            vst::AEffect* e = plugin.effect();
            e->processReplacing(e, inPtr.data(), outPtr.data(), static_cast<vst::int32>(n));
            measure(outputs, n);
            done += n;
            position += n;
        }
    }
    // Called once per level, not between settling and measuring, so the cosine continues without a
    // jump into the measured part.
    void startLevel() { position = 0; }

private:
    static float value(const CurveSettings& s, double rate, float peak, std::size_t n) {
        if (s.method == CurveMethod::Dc) return peak;
        // Phase 0 at the level's start: a sample falls on the crest every rate / frequency
        // frames where that is a whole number (441 at 1 kHz and 44.1 kHz).
        return static_cast<float>(peak * std::cos(2.0 * kPi * s.frequency * static_cast<double>(n) / rate));
    }

    Plugin& plugin;
    std::size_t block;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inPtr, outPtr;
    std::size_t position = 0;
};

std::string number(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string dbText(double linear) {
    const double db = levelDb(linear);
    if (std::isnan(db)) return "nan";
    return std::isinf(db) ? "-inf" : number("%.4f", db);
}

}  // namespace

double levelDb(double linear) {
    // Needed first: a NaN fails the a > 0.0 test below and would pass for silence.
    if (std::isnan(linear)) return linear;
    const double a = std::fabs(linear);
    return a > 0.0 ? 20.0 * std::log10(a) : -std::numeric_limits<double>::infinity();
}

double curveLevelDb(const CurveSettings& s, int k) {
    // Avoids dividing by zero for a single point. From -60 to 0 dB in 241 points, k = 120 gives
    // -60 + 60 * 120 / 240 = -30.
    if (s.points < 2) return s.fromDb;
    return s.fromDb + (s.toDb - s.fromDb) * static_cast<double>(k) / static_cast<double>(s.points - 1);
}

Curve measureCurve(Plugin& plugin, const CurveSettings& settings, double sampleRate, int blockSize) {
    Curve curve;
    curve.settings = settings;
    curve.sampleRate = sampleRate;
    LevelRunner runner(plugin, static_cast<std::size_t>(blockSize));
    const std::size_t settle = framesOf(settings.settleSeconds, sampleRate);
    double measureSeconds = settings.measureSeconds;
    // At 20 Hz two periods take 0.1 s, which replaces the default 0.05 s; at 1000 Hz the default
    // stands.
    if (settings.method == CurveMethod::Sine) measureSeconds = std::max(measureSeconds, 2.0 / settings.frequency);
    // At least one frame, so the mean below never divides by zero.
    const std::size_t measure = std::max<std::size_t>(1, framesOf(measureSeconds, sampleRate));
    const auto channels = static_cast<std::size_t>(plugin.numOutputs());

    for (int k = 0; k < settings.points; ++k) {
        CurvePoint p;
        p.inputDb = curveLevelDb(settings, k);
        p.input = static_cast<float>(std::pow(10.0, p.inputDb / 20.0));
        runner.startLevel();
        runner.run(settings, sampleRate, p.input, settle, [](const auto&, std::size_t) {});
        std::vector<double> sum(channels, 0.0), peak(channels, 0.0);
        runner.run(settings, sampleRate, p.input, measure, [&](const std::vector<std::vector<float>>& out, std::size_t n) {
            for (std::size_t c = 0; c < channels; ++c)
                for (std::size_t f = 0; f < n; ++f) {
                    const double y = out[c][f];
                    sum[c] += y;
                    if (std::isnan(y)) peak[c] = y;  // a NaN stays: the level is not a number
                    else if (!std::isnan(peak[c])) peak[c] = std::max(peak[c], std::fabs(y));
                }
        });
        // The mean keeps its sign; the peak is a magnitude.
        for (std::size_t c = 0; c < channels; ++c)
            p.outputs.push_back(settings.method == CurveMethod::Dc ? sum[c] / static_cast<double>(measure) : peak[c]);
        curve.points.push_back(std::move(p));
    }
    return curve;
}

std::string curveCsv(const Curve& curve) {
    std::string text = "input_dbfs,input_linear";
    // The first point speaks for all, since measureCurve gives each the same number of outputs.
    // Without points only the two input columns remain.
    const std::size_t channels = curve.points.empty() ? 0 : curve.points.front().outputs.size();
    for (std::size_t c = 1; c <= channels; ++c)
        text += ",out" + std::to_string(c) + "_dbfs,out" + std::to_string(c) + "_linear";
    text += "\n";
    for (const CurvePoint& p : curve.points) {
        text += number("%.4f", p.inputDb) + "," + number("%.9g", static_cast<double>(p.input));
        // The dB column drops the sign, the linear one keeps it: -0.1 gives -20.0000 and -0.1.
        for (double y : p.outputs) text += "," + dbText(y) + "," + number("%.9g", y);
        text += "\n";
    }
    return text;
}

std::string curveMethodText(const Curve& curve) {
    const CurveSettings& s = curve.settings;
    // Repeats measureCurve's two-period minimum so that the text states the time used; change both
    // together.
    const std::string timing = number("%g", s.settleSeconds) + " s settling, " +
                               (s.method == CurveMethod::Dc ? "mean" : "peak") + " of the next " +
                               number("%g", s.method == CurveMethod::Sine ? std::max(s.measureSeconds, 2.0 / s.frequency)
                                                                           : s.measureSeconds) +
                               " s";
    if (s.method == CurveMethod::Dc) return "held DC levels (" + timing + ")";
    return "sine bursts at " + number("%g", s.frequency) + " Hz (" + timing + ")";
}

}  // namespace grizzlewick::host
