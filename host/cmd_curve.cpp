// `curve MODULE`: the plug-in's static transfer curve, as CSV or as a plot.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/curve.h"
#include "host/curve_plot.h"
#include "host/errors.h"
#include "host/output_file.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/preset_file.h"

namespace grizzlewick::host {

namespace {

// Measures how a plug-in's output level follows its input level and writes the result as CSV, as a
// PNG plot, or both. runCurve has parse fill one Options object and check it as a whole, opens the
// output files, and then lets measure load, set up and run the plug-in. The resulting Curve no
// longer needs the plug-in and serves all the outputs. Options is passed on by reference because
// measure completes the plot title, which can be read only while the plug-in is loaded.
const char* const kHelp =
    "Usage: grizzlewick-host curve MODULE [options]\n"
    "\n"
    "Measures the plug-in's static transfer curve: its output level for each of a row of input\n"
    "levels, on every output channel. Each level goes to every plug-in input and is held for\n"
    "the settling time, so that what the effect remembers of the level before (a filter's\n"
    "state) has died away; then the output is measured over the next 50 ms. The levels rise\n"
    "from --from to --to, evenly spaced in dB.\n"
    "\n"
    "  dc    (default) a constant input of that value; the output level is the output's mean.\n"
    "        Exact for a memoryless stage such as a shaper: every output sample is the same.\n"
    "        With filters on it measures their response at 0 Hz: a low-pass passes, band- and\n"
    "        high-pass block, so such a curve shows only what bypasses them (the dry signal).\n"
    "  sine  a cosine of that peak amplitude at --freq; the output level is the output's peak.\n"
    "        For effects whose filters block DC; for a memoryless stage it is the largest\n"
    "        output of any input magnitude up to the level, which equals the curve only where\n"
    "        the curve rises.\n"
    "\n"
    "Input levels are in dBFS of the peak (0 dBFS is 1.0). The CSV has a header row, then one\n"
    "row per level: input_dbfs, input_linear, and for each output k (1 is the left of a stereo\n"
    "effect) outk_dbfs and outk_linear (dc: the signed mean; sine: the peak); silence is -inf\n"
    "dBFS. The plot draws output dBFS over input dBFS, one line per output and the line\n"
    "output = input; silence lies on the bottom edge. The same measurement always gives the\n"
    "same bytes.\n"
    "\n"
    "Options:\n"
    "  --state FILE.fxp            load a preset first\n"
    "  --set INDEX_OR_NAME=VALUE   set a parameter after the preset; repeatable\n"
    "  --from DB, --to DB          the input levels' range (default -60 to 0; -200 .. 40)\n"
    "  --points N                  how many levels (default 241: 0.25 dB apart; 2 .. 100000)\n"
    "  --method dc|sine            how to measure (default dc)\n"
    "  --freq HZ                   the sine's frequency (default 1000)\n"
    "  --settle S                  how long each level is held before measuring (default 0.25)\n"
    "  --rate HZ                   the sample rate told to the plug-in (default 44100)\n"
    "  --block N                   frames per processReplacing call (default 512)\n"
    "  --title TEXT                the plot's title (default: effect and program name)\n"
    "  --subtitle TEXT             the plot's line under the title (default: how it was measured)\n"
    "  --plot-from DB, --plot-to DB\n"
    "                              the plot's output axis (default: fitted to the curve;\n"
    "                              -200 .. 40), to draw several curves on one scale\n"
    "  --out FILE.csv|FILE.png     write the CSV or the plot (800 x 600) to a file; repeatable,\n"
    "                              up to 8 files; without it the CSV goes to stdout. Files are\n"
    "                              written whole or not at all, and may not be the --state file\n"
    "                              or MODULE.\n";

struct Options {
    std::string module, state;
    PlotOptions plot;
    std::vector<ParamAssignment> sets;
    std::vector<std::string> outs;
    CurveSettings curve;
    double rate = kDefaultSampleRate;
    int block = kDefaultBlockSize;
};

// The size test asks for at least one character before the extension: "a.png" passes, ".png" alone
// does not. The comparison is case-sensitive, so "a.PNG" is refused by check().
bool isPng(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0; }
bool isCsv(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".csv") == 0; }

// Prints as short as %g allows, so a message says "-60" where std::to_string would give
// "-60.000000". A double in this format needs far fewer than 32 characters.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Holds the rules that involve more than one option. They can't be tested while parsing, because
// --to may come before or after --from and the defaults count too.
void check(const Options& o) {
    // Written as a negated "less than" so that equal values are refused as well: -20 to -20 leaves
    // no range to spread the levels over.
    if (!(o.curve.fromDb < o.curve.toDb))
        throw UsageError("curve: --from (" + number(o.curve.fromDb) + " dBFS) must lie below --to (" +
                         number(o.curve.toDb) + " dBFS)");
    // NaN marks a plot bound that was not given. The two tests differ when just one of them was
    // set, and that is the case refused here.
    if (std::isnan(o.plot.outputFromDb) != std::isnan(o.plot.outputToDb))
        throw UsageError("curve: --plot-from and --plot-to go together");
    // Two unset bounds also fail the "less than" test, since comparisons with NaN are false, so
    // the isnan test lets them through. Testing one bound is enough: after the check above, both
    // are set or neither is.
    if (!(o.plot.outputFromDb < o.plot.outputToDb) && !std::isnan(o.plot.outputFromDb))
        throw UsageError("curve: --plot-from (" + number(o.plot.outputFromDb) + " dBFS) must lie below --plot-to (" +
                         number(o.plot.outputToDb) + " dBFS)");
    // A sampled sine must lie below half the rate. At 44100 Hz the limit is 22050 Hz, and 22050
    // itself is refused.
    if (!(o.curve.frequency < o.rate / 2.0))
        throw UsageError("curve: --freq (" + number(o.curve.frequency) + " Hz) must lie below half the sample rate (" +
                         number(o.rate / 2.0) + " Hz)");
    if (o.outs.size() > static_cast<std::size_t>(kMaxOpenOutputs))
        throw UsageError("curve: at most " + std::to_string(kMaxOpenOutputs) + " --out files");
    std::vector<NamedPath> outputs;
    for (const auto& out : o.outs) {
        // The name "-" has no extension and is let through by itself. As it is not a .png name,
        // runCurve writes CSV to it.
        if (!isPng(out) && !isCsv(out) && out != "-")
            throw UsageError("curve: --out '" + out + "': expected a .csv or a .png file");
        outputs.push_back({"--out", out});
    }
    // The outputs are opened before the preset and the module are read, so a clash between them
    // has to be refused here, ahead of both.
    refuseOverwritingInputs("curve", outputs, {{"--state", o.state}, {"MODULE", o.module}});
}

// False after --help.
bool parse(const Args& args, Options& o) {
    if (helpAsked(args, kHelp)) return false;
    // The lambda answers true for an option it has dealt with and false for anything else, which
    // leaves that argument to positionalArguments. The one expected positional argument is then
    // taken with [0].
    o.module = positionalArguments(args, "curve", 1, "MODULE", [&](std::size_t& i) {
        std::string v;
        if (takeOption(args, i, "--state", v)) o.state = v;
        else if (takeOption(args, i, "--set", v)) o.sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--from", v)) o.curve.fromDb = parseNumberIn(v, "--from", -200.0, 40.0, " dBFS");
        else if (takeOption(args, i, "--to", v)) o.curve.toDb = parseNumberIn(v, "--to", -200.0, 40.0, " dBFS");
        else if (takeOption(args, i, "--points", v))
            o.curve.points = static_cast<int>(parseInteger(v, "--points", 2, 100000));
        else if (takeOption(args, i, "--method", v)) {
            // This test has to come first: the next line turns anything other than "dc" into the
            // sine method.
            if (v != "dc" && v != "sine") throw UsageError("--method: '" + v + "' is neither dc nor sine");
            o.curve.method = v == "dc" ? CurveMethod::Dc : CurveMethod::Sine;
        } else if (takeOption(args, i, "--freq", v)) o.curve.frequency = parseNumberIn(v, "--freq", 1.0, 768000.0, " Hz");
        else if (takeOption(args, i, "--settle", v)) o.curve.settleSeconds = parseNumberIn(v, "--settle", 0.0, 60.0, " s");
        else if (takeOption(args, i, "--rate", v)) o.rate = parseRate(v);
        else if (takeOption(args, i, "--block", v)) o.block = parseBlock(v);
        else if (takeOption(args, i, "--title", v)) o.plot.title = v;
        else if (takeOption(args, i, "--subtitle", v)) o.plot.subtitle = v;
        else if (takeOption(args, i, "--plot-from", v))
            o.plot.outputFromDb = parseNumberIn(v, "--plot-from", -200.0, 40.0, " dBFS");
        else if (takeOption(args, i, "--plot-to", v))
            o.plot.outputToDb = parseNumberIn(v, "--plot-to", -200.0, 40.0, " dBFS");
        else if (takeOption(args, i, "--out", v)) o.outs.push_back(v);
        else return false;
        return true;
    })[0];
    check(o);
    return true;
}

// The plug-in as the options set it, measured; the plot's title filled in.
Curve measure(Options& o) {
    Plugin plugin(o.module, o.rate, o.block);
    plugin.requireReplacing();
    // Without an input there is nothing to drive and without an output nothing to measure, so both
    // are refused before the preset is read.
    if (plugin.numInputs() <= 0) throw RunError("the plug-in has no inputs: it has no transfer curve");
    if (plugin.numOutputs() <= 0) throw RunError("the plug-in has no outputs");
    // The preset goes first and the --set values after it, so that single parameters can be
    // changed on top of a loaded preset.
    if (!o.state.empty()) applyPreset(plugin, loadPresetFile(o.state));
    applyAssignments(plugin, o.sets);
    // Read after the preset is applied, so that the program name is the one in use during the
    // measurement. A title given by the user is left as it is.
    if (o.plot.title.empty()) o.plot.title = printable(plugin.effectName()) + " - " + printable(plugin.programName());
    // The effect must be running while measureCurve processes blocks, so the parameters are all
    // set before this call.
    plugin.resume();
    Curve curve = measureCurve(plugin, o.curve, o.rate, o.block);
    plugin.suspend();
    return curve;
}

}  // namespace

int runCurve(const Args& args) {
    Options o;
    if (!parse(args, o)) return 0;
    std::vector<std::unique_ptr<OutputFile>> files;  // opened first: a missing folder fails at once
    for (const auto& out : o.outs) files.push_back(std::make_unique<OutputFile>(out));
    // Measured once for all the files, so a CSV and a plot from the same run show the same
    // numbers.
    const Curve curve = measure(o);
    if (o.outs.empty()) {
        // Without --out, stdout carries the CSV alone. The summary line below is left out, so the
        // output can be piped straight into another program.
        std::fputs(curveCsv(curve).c_str(), stdout);
        return 0;
    }
    for (const auto& out : files) {
        // The format is chosen for each file by its name, so one run may write several of both
        // kinds.
        if (isPng(out->path())) writePng(*out, plotCurve(curve, o.plot));
        else writeWholeFile(*out, curveCsv(curve));
    }
    std::string written;
    // Puts a separator before every name but the first: a.csv and b.png become "a.csv, b.png".
    for (const auto& out : o.outs) written += (written.empty() ? "" : ", ") + out;
    // The number of outputs is read from the first level, so the curve must not be empty; --points
    // accepts no fewer than 2.
    std::printf("curve: %d levels from %g to %g dBFS, %s, %zu outputs; wrote %s\n", o.curve.points, o.curve.fromDb,
                o.curve.toDb, curveMethodText(curve).c_str(), curve.points.front().outputs.size(), written.c_str());
    return 0;
}

}  // namespace grizzlewick::host
