// The static transfer curve of an effect: its output level for each of a row of input levels,
// on every output channel.
//
// Each input level is held for a while (the settling time: whatever the effect remembers of
// the previous level, such as a filter's state, dies away), then the output is measured:
//   Dc    a constant input of that value; the output level is the mean of the output over the
//         measuring time (signed). Exact for a memoryless stage (every output sample is the
//         same), and for filters it is their response at 0 Hz: a low-pass passes, band- and
//         high-pass block.
//   Sine  a cosine of that peak amplitude at `frequency`; the output level is the output's
//         peak magnitude over the measuring time. For effects whose filters block DC; for a
//         memoryless stage it is the largest output of any input magnitude up to the level.
// The input level is in dBFS (0 dBFS is a peak of 1.0) and is fed to every plug-in input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace grizzlewick::host {

class Plugin;

enum class CurveMethod { Dc, Sine };

struct CurveSettings {
    double fromDb = -60.0;  // first input level, dBFS
    double toDb = 0.0;      // last input level, dBFS
    int points = 241;       // levels, evenly spaced in dB (0.25 dB by default)
    CurveMethod method = CurveMethod::Dc;
    double frequency = 1000.0;  // Sine only, Hz
    double settleSeconds = 0.25;
    double measureSeconds = 0.05;  // Sine: at least two periods
};

struct CurvePoint {
    double inputDb = 0.0;
    float input = 0.0f;           // the value fed (Dc) or the peak (Sine), linear
    std::vector<double> outputs;  // one level per plug-in output, linear
};

struct Curve {
    CurveSettings settings;
    double sampleRate = 0.0;
    std::vector<CurvePoint> points;
};

// Input level k of the row, in dBFS.
double curveLevelDb(const CurveSettings& settings, int k);

// Runs the levels through a plug-in that is switched on (effMainsChanged 1), at the sample
// rate and block size it was told. Main thread, as the host's audio thread.
Curve measureCurve(Plugin& plugin, const CurveSettings& settings, double sampleRate, int blockSize);

// The curve as CSV: a header row, then one row per level with input_dbfs, input_linear and,
// per output channel k (1 = left of a stereo effect), outk_dbfs and outk_linear. Levels of
// silence are "-inf" dBFS. Numbers in the C locale, so the text depends on the curve alone.
std::string curveCsv(const Curve& curve);

// "dc (held levels, ...)" or "sine at F Hz (...)": how the curve was measured, in one phrase.
std::string curveMethodText(const Curve& curve);

// Output level in dBFS; -infinity for silence.
double levelDb(double linear);

}  // namespace grizzlewick::host
