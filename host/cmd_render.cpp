// `render MODULE IN OUT`: an audio file through the plug-in, block by block, as a host plays it.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/channel_map.h"
#include "host/commands.h"
#include "host/errors.h"
#include "host/levels.h"
#include "host/midi_schedule.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/preset_file.h"
#include "host/output_file.h"
#include "host/progress_bar.h"
#include "host/render_loop.h"

namespace grizzlewick::host {

namespace {

const char* const kHelp =
    "Usage: grizzlewick-host render MODULE IN OUT [options]\n"
    "\n"
    "Processes the audio file IN (any format libsndfile reads; - is standard input) through the\n"
    "plug-in and writes OUT at IN's sample rate as 32-bit float (WAV, also for a name without\n"
    "extension; .aif/.aiff, .caf, .w64, .rf64, .au by extension; .flac as 24-bit; any other\n"
    "extension is refused). Plug-in input j gets channel j of IN, wrapping round, so a mono file\n"
    "feeds both inputs of a stereo effect; a file with more channels than the plug-in has inputs\n"
    "is refused unless --channels picks them. OUT has one channel per plug-in output and as many\n"
    "frames as IN (latency is not compensated, no tail is added).\n"
    "\n"
    "IN must hold as many frames as its header announces (a file cut short is refused unless\n"
    "--allow-short is given) and, unless --rate is given, have a sample rate of 1000 .. 1536000 Hz.\n"
    "\n"
    "OUT is written beside itself under a temporary name and replaces the old file only once it\n"
    "is complete: a failure or an interrupt leaves an existing OUT as it was. OUT must not be IN,\n"
    "the --state file or MODULE, under any name or link.\n"
    "\n"
    "The plug-in is opened, told the sample rate and block size, given the --state preset and\n"
    "then the --set values, switched on (effMainsChanged 1) and fed processReplacing blocks,\n"
    "the last one partial; then switched off and closed.\n"
    "\n"
    "Options:\n"
    "  --set INDEX_OR_NAME=VALUE   set a parameter to a normalised value (0..1) before\n"
    "                              processing; by index or by name (case-insensitive); repeatable\n"
    "  --state FILE.fxp            load a preset first: an opaque program or bank through\n"
    "                              effSetChunk, a parameter program through setParameter\n"
    "  --block N                   frames per processReplacing call (default 512)\n"
    "  --rate HZ                   the sample rate told to the plug-in (default: IN's rate);\n"
    "                              the audio is not resampled and OUT keeps IN's rate\n"
    "  --channels LIST             the channels of IN that feed the plug-in's inputs, counted\n"
    "                              from 1 and joined by ',' (e.g. 3,4); at most one per input,\n"
    "                              taken in turn and wrapping round (a single one feeds all)\n"
    "  --allow-short               render a file cut short: the frames it holds\n"
    "  --midi-cc CH:CC:VALUE@FRAME a MIDI control change (channel 1..16) delivered with\n"
    "                              effProcessEvents before the block holding FRAME, with\n"
    "                              deltaFrames = FRAME - block start; repeatable\n"
    "\n"
    "A progress bar goes to stderr when it is a terminal; one summary line goes to stdout. It\n"
    "says which channels of IN feed which inputs.\n";

// Filled by parse() and read-only afterwards: Session, renderFile and report take it as const. The
// initialisers are the values used when an option is absent, and an empty state means that no
// preset is loaded.
struct Options {
    std::string module, in, out, state;
    std::vector<ParamAssignment> sets;
    std::vector<MidiCc> midi;
    std::vector<int> channels;  // of IN, counted from 1; empty: IN's own, up to the inputs
    int block = kDefaultBlockSize;
    double rate = 0.0;  // 0: the input's rate
    bool allowShort = false;
};

// False after --help. Refuses an OUT that is one of the inputs before anything is opened.
bool parse(const Args& args, Options& o) {
    // Help is handled first, so the parsing and refusals below do not run for it.
    if (helpAsked(args, kHelp)) return false;
    // The callback is offered an index into args and returns true if it took an option there;
    // false leaves the argument to positionalArguments. The index is a reference so that
    // takeOption can move it past a separate value.
    const auto positional = positionalArguments(args, "render", 3, "MODULE IN OUT", [&](std::size_t& i) {
        std::string v;
        // --set and --midi-cc append, so repeats add up in command-line order. --state, --block,
        // --rate and --channels assign, so a later one replaces an earlier one.
        if (takeOption(args, i, "--set", v)) o.sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--state", v)) o.state = v;
        else if (takeOption(args, i, "--block", v)) o.block = parseBlock(v);
        else if (takeOption(args, i, "--rate", v)) o.rate = parseRate(v);
        else if (takeOption(args, i, "--midi-cc", v)) o.midi.push_back(parseMidiCc(v));
        else if (takeOption(args, i, "--channels", v)) o.channels = parseChannels(v);
        else if (args[i] == "--allow-short") o.allowShort = true;
        else return false;
        return true;
    });
    o.module = positional[0];
    o.in = positional[1];
    o.out = positional[2];
    // The --state path is passed even when the option was not given, and is then an empty string.
    refuseOverwritingInputs("render", {{"OUT", o.out}},
                            {{"IN", o.in}, {"--state", o.state}, {"MODULE", o.module}});
    // Checked during parsing, so an unusable OUT name is refused before a plug-in is opened or a
    // frame rendered.
    requireAudioExtension(o.out, "render: OUT");
    return true;
}

// RunError for an IN that holds fewer frames than its header announces, unless --allow-short.
void requireWholeFile(const Options& o, std::int64_t announced, std::int64_t held) {
    // More frames than announced also pass. With 1000 announced, 1000 or 1200 held returns and 900
    // throws, unless allowShort is set.
    if (held >= announced || o.allowShort) return;
    throw RunError("IN '" + o.in + "' is shorter than its header says: " + std::to_string(announced) +
                   " frames announced, " + std::to_string(held) + " in the file (--allow-short renders those)");
}

// The rate told to the plug-in: --rate, else IN's own if the plug-in may be told it (RunError
// if not). IN cut short is refused here, before any work.
double checkedRate(const AudioReader& reader, const Options& o) {
    // Comes before the --rate shortcut, so giving a rate does not let a shortened IN through.
    requireWholeFile(o, reader.announcedFrames(), reader.frames());
    // 0.0 stands for "not given". A rate from the command line skips the range check below, which
    // concerns only the rate found in the file.
    if (o.rate > 0.0) return o.rate;
    const int fileRate = reader.sampleRate();
    // Both limits are inclusive.
    if (fileRate >= kMinSampleRate && fileRate <= kMaxSampleRate) return fileRate;
    char range[64];
    std::snprintf(range, sizeof range, "%.10g .. %.10g Hz", kMinSampleRate, kMaxSampleRate);
    throw RunError("IN '" + o.in + "' has a sample rate of " + std::to_string(fileRate) + " Hz, outside " + range +
                   " (--rate HZ tells the plug-in another)");
}

// The input file and the plug-in, set up as the options say and ready to be switched on.
struct Session {
    // Members are initialised in the order they are declared below, not as listed here: the reader
    // must be open before checkedRate asks it for lengths and rate, and the rate must be known
    // before the plug-in is constructed with it. Keep that declaration order when adding or moving
    // members.
    explicit Session(const Options& o)
        : reader(o.in),
          rate(checkedRate(reader, o)),
          plugin(o.module, rate, o.block),
          midi(o.midi) {
        plugin.requireReplacing();
        if (plugin.numOutputs() <= 0) throw RunError("the plug-in has no outputs");
        // Frames count from 0, so the last usable FRAME is frames() - 1: with 44100 frames, 44099
        // is accepted and 44100 is a usage error.
        if (midi.lastFrame() >= reader.frames())
            throw UsageError("--midi-cc: frame " + std::to_string(midi.lastFrame()) + " is beyond the end of '" +
                             o.in + "' (" + std::to_string(reader.frames()) + " frames)");
        // The preset goes in before the --set values, because loading it afterwards could
        // overwrite them.
        if (!o.state.empty()) applyPreset(plugin, loadPresetFile(o.state));
        applyAssignments(plugin, o.sets);
        sources = mapChannels(o.in, reader.channels(), plugin.numInputs(), o.channels);
    }
    AudioReader reader;
    double rate;  // told to the plug-in
    Plugin plugin;
    MidiSchedule midi;
    std::vector<int> sources;  // the file channel of each plug-in input
};

// Collected once the loop has ended. The frame count is what was really processed, which with
// --allow-short can be less than IN announces.
struct Totals {
    std::int64_t frames = 0;
    double seconds = 0.0;  // wall-clock time of the loop
    LevelMeter in, out;
};

// The whole file through the plug-in. OUT replaces an existing file only once it is complete.
Totals renderFile(Session& s, const Options& o) {
    RenderLoop loop(s.plugin, s.reader.channels(), s.sources, static_cast<std::size_t>(o.block));
    // OUT gets the file's own rate, not s.rate, so --rate changes what the plug-in is told but not
    // the speed at which OUT plays.
    AudioWriter writer(o.out, s.plugin.numOutputs(), s.reader.sampleRate());
    ProgressBar progress(s.reader.frames());
    // Switched on after the loop, writer and progress bar are set up, and before the clock starts,
    // so neither set-up nor switching on counts as rendering time.
    s.plugin.resume();
    // A steady clock is not moved by changes to the system time. The interval covers everything
    // inside the loop: reading, processing, writing and drawing progress. The loop ends when
    // step() no longer returns a positive count.
    const auto t0 = std::chrono::steady_clock::now();
    while (loop.step(s.reader, s.midi, writer) > 0) progress.update(loop.framesDone());
    Totals t;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Switched off before the length check below, which can throw, so a short IN does not leave
    // the plug-in running.
    s.plugin.suspend();
    progress.finish();
    // A stream, or a file libsndfile trusts the header of, ends early only now.
    requireWholeFile(o, s.reader.announcedFrames(), loop.framesDone());
    // Reached only when the length check has passed. This is the step that completes OUT, so a
    // refused render must not get here.
    writer.close();
    t.frames = loop.framesDone();
    t.in = loop.inputLevel();
    t.out = loop.outputLevel();
    return t;
}

// Prints the single summary line. Optional remarks gather in extra, each starting with its own
// comma, so the line reads properly with none or with several.
void report(const Session& s, const Options& o, const Totals& t) {
    const int fileRate = s.reader.sampleRate();
    // Uses the file's rate, not the one told to the plug-in: 88200 frames at 44100 Hz are 2 s
    // whatever --rate says.
    const double audioSeconds = static_cast<double>(t.frames) / fileRate;
    const vst::AEffect* effect = s.plugin.effect();
    std::string extra;
    // True only with --allow-short, since renderFile has otherwise thrown already.
    if (t.frames < s.reader.announcedFrames())
        extra += ", IN cut short: " + std::to_string(s.reader.announcedFrames()) + " frames announced";
    if (s.midi.size() > 0) extra += ", " + std::to_string(s.midi.size()) + " MIDI events";
    if (t.out.nans > 0) extra += ", " + std::to_string(t.out.nans) + " NaN samples out";
    // Read from the effect after the render, so it is the delay in force at the end, with preset
    // and --set values applied.
    if (effect->initialDelay != 0)
        extra += ", latency " + std::to_string(effect->initialDelay) + " frames not compensated";
    char rtf[32];
    // Audio time over wall-clock time: 10 s of audio rendered in 0.5 s gives "20.0x". A loop too
    // short for the clock to measure would divide by zero, hence the other branch.
    if (t.seconds > 0.0) std::snprintf(rtf, sizeof rtf, "%.1fx", audioSeconds / t.seconds);
    else std::snprintf(rtf, sizeof rtf, "inf x");
    // The strings whose c_str() is passed here are temporaries that live until the whole printf
    // statement ends, so the pointers stay valid during the call. The cast to long long matches
    // %lld on platforms where int64_t is a plain long.
    std::printf("render: %lld frames (%.3f s at %d Hz, plug-in told %g Hz, blocks of %d), %d ch in (%s), %d ch out; "
                "in peak %s rms %s; out peak %s rms %s; %s real time%s\n",
                static_cast<long long>(t.frames), audioSeconds, fileRate, s.rate, o.block, s.reader.channels(),
                describeChannels(s.sources).c_str(), s.plugin.numOutputs(), dbfs(t.in.peak).c_str(), dbfs(t.in.rms()).c_str(), dbfs(t.out.peak).c_str(),
                dbfs(t.out.rms()).c_str(), rtf, extra.c_str());
}

}  // namespace

// Returns 0 both after help and after a finished render; failures leave as exceptions. The session
// outlives report(), which still reads the open plug-in's effect structure.
int runRender(const Args& args) {
    Options o;
    if (!parse(args, o)) return 0;
    Session session(o);
    const Totals totals = renderFile(session, o);
    report(session, o, totals);
    return 0;
}

}  // namespace grizzlewick::host
