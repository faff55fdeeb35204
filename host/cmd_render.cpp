// `render MODULE IN OUT`: an audio file through the plug-in, block by block, as a host plays it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/commands.h"
#include "host/errors.h"
#include "host/levels.h"
#include "host/midi_schedule.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/preset_file.h"
#include "host/progress_bar.h"

namespace grizzlewick::host {

namespace {

const char* const kHelp =
    "Usage: grizzlewick-host render MODULE IN OUT [options]\n"
    "\n"
    "Processes the audio file IN (any format libsndfile reads) through the plug-in and writes\n"
    "OUT at IN's sample rate as 32-bit float (WAV; .aif/.aiff, .caf, .w64, .rf64, .au by\n"
    "extension; .flac as 24-bit). Plug-in input j gets channel j of IN, wrapping round, so a\n"
    "mono file feeds both inputs of a stereo effect; OUT has one channel per plug-in output and\n"
    "as many frames as IN (latency is not compensated, no tail is added).\n"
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
    "  --midi-cc CH:CC:VALUE@FRAME a MIDI control change (channel 1..16) delivered with\n"
    "                              effProcessEvents before the block holding FRAME, with\n"
    "                              deltaFrames = FRAME - block start; repeatable\n"
    "\n"
    "A progress bar goes to stderr when it is a terminal; one summary line goes to stdout.\n";

struct Options {
    std::string module, in, out, state;
    std::vector<ParamAssignment> sets;
    std::vector<MidiCc> midi;
    int block = kDefaultBlockSize;
    double rate = 0.0;  // 0: the input's rate
};

bool parse(const Args& args, Options& o) {
    std::vector<std::string> positional;
    std::string v;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (isHelp(a)) {
            std::fputs(kHelp, stdout);
            return false;
        }
        if (takeOption(args, i, "--set", v)) o.sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--state", v)) o.state = v;
        else if (takeOption(args, i, "--block", v))
            o.block = static_cast<int>(parseInteger(v, "--block", 1, kMaxBlockSize));
        else if (takeOption(args, i, "--rate", v)) {
            o.rate = parseNumber(v, "--rate");
            if (o.rate < 1000.0 || o.rate > 1536000.0)
                throw UsageError("--rate: '" + v + "' is outside 1000 .. 1536000 Hz");
        } else if (takeOption(args, i, "--midi-cc", v)) o.midi.push_back(parseMidiCc(v));
        else {
            rejectUnknownOption(a, "render");
            positional.push_back(a);
        }
    }
    if (positional.size() != 3) throw UsageError("render: expected MODULE IN OUT (see render --help)");
    o.module = positional[0];
    o.in = positional[1];
    o.out = positional[2];
    return true;
}

}  // namespace

int runRender(const Args& args) {
    Options o;
    if (!parse(args, o)) return 0;

    AudioReader reader(o.in);
    const double rate = o.rate > 0.0 ? o.rate : reader.sampleRate();
    Plugin plugin(o.module, rate, o.block);
    if (!plugin.hasFlag(vst::effFlagsCanReplacing) || plugin.effect()->processReplacing == nullptr)
        throw RunError("the plug-in does not offer processReplacing (effFlagsCanReplacing is clear); "
                       "this host does not use the deprecated accumulating process");
    const int nIn = plugin.numInputs();
    const int nOut = plugin.numOutputs();
    if (nOut <= 0) throw RunError("the plug-in has no outputs");
    const int fileCh = reader.channels();

    MidiSchedule midi(o.midi);
    if (midi.lastFrame() >= reader.frames())
        throw UsageError("--midi-cc: frame " + std::to_string(midi.lastFrame()) + " is beyond the end of '" +
                         o.in + "' (" + std::to_string(reader.frames()) + " frames)");
    if (!o.state.empty()) applyPreset(plugin, loadPresetFile(o.state));
    applyAssignments(plugin, o.sets);

    // Everything the loop touches is allocated here.
    const auto block = static_cast<std::size_t>(o.block);
    std::vector<float> fileIn(block * static_cast<std::size_t>(fileCh));
    std::vector<float> fileOut(block * static_cast<std::size_t>(nOut));
    std::vector<float> inBuf(block * static_cast<std::size_t>(nIn > 0 ? nIn : 1));
    std::vector<float> outBuf(block * static_cast<std::size_t>(nOut));
    std::vector<float*> inPtr(static_cast<std::size_t>(nIn > 0 ? nIn : 1));
    std::vector<float*> outPtr(static_cast<std::size_t>(nOut));
    for (std::size_t c = 0; c < inPtr.size(); ++c) inPtr[c] = inBuf.data() + c * block;
    for (std::size_t c = 0; c < outPtr.size(); ++c) outPtr[c] = outBuf.data() + c * block;
    AudioWriter writer(o.out, nOut, reader.sampleRate());
    LevelMeter levelIn, levelOut;
    ProgressBar progress(reader.frames());
    vst::AEffect* effect = plugin.effect();

    if (nIn > 0 && fileCh > nIn)
        std::fprintf(stderr, "grizzlewick-host: warning: '%s' has %d channels, the plug-in %d inputs; "
                     "channels after %d are not used\n", o.in.c_str(), fileCh, nIn, nIn);

    plugin.resume();
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t done = 0;
    for (;;) {
        const std::size_t n = reader.read(fileIn.data(), block);
        if (n == 0) break;
        levelIn.add(fileIn.data(), n * static_cast<std::size_t>(fileCh));
        for (int c = 0; c < nIn; ++c) {
            const auto src = static_cast<std::size_t>(c % fileCh);
            float* dst = inPtr[static_cast<std::size_t>(c)];
            for (std::size_t f = 0; f < n; ++f) dst[f] = fileIn[f * static_cast<std::size_t>(fileCh) + src];
        }
        for (float* p : outPtr) std::memset(p, 0, n * sizeof(float));
        if (vst::VstEvents* events = midi.forBlock(done, static_cast<int>(n)))
            plugin.dispatch(vst::effProcessEvents, 0, 0, events);
        effect->processReplacing(effect, inPtr.data(), outPtr.data(), static_cast<vst::int32>(n));
        for (std::size_t f = 0; f < n; ++f)
            for (int c = 0; c < nOut; ++c)
                fileOut[f * static_cast<std::size_t>(nOut) + static_cast<std::size_t>(c)] =
                    outPtr[static_cast<std::size_t>(c)][f];
        levelOut.add(fileOut.data(), n * static_cast<std::size_t>(nOut));
        writer.write(fileOut.data(), n);
        done += static_cast<std::int64_t>(n);
        progress.update(done);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    plugin.suspend();
    progress.finish();
    writer.close();

    const double audioSeconds = static_cast<double>(done) / reader.sampleRate();
    std::string extra;
    if (midi.size() > 0) extra += ", " + std::to_string(midi.size()) + " MIDI events";
    if (levelOut.nans > 0) extra += ", " + std::to_string(levelOut.nans) + " NaN samples out";
    if (effect->initialDelay != 0) extra += ", latency " + std::to_string(effect->initialDelay) + " frames not compensated";
    char rtf[32];
    if (seconds > 0.0) std::snprintf(rtf, sizeof rtf, "%.1fx", audioSeconds / seconds);
    else std::snprintf(rtf, sizeof rtf, "inf x");
    std::printf("render: %lld frames (%.3f s at %d Hz, plug-in told %g Hz, blocks of %d), %d ch in, %d ch out; "
                "in peak %s rms %s; out peak %s rms %s; %s real time%s\n",
                static_cast<long long>(done), audioSeconds, reader.sampleRate(), rate, o.block, fileCh, nOut,
                dbfs(levelIn.peak).c_str(), dbfs(levelIn.rms()).c_str(), dbfs(levelOut.peak).c_str(),
                dbfs(levelOut.rms()).c_str(), rtf, extra.c_str());
    return 0;
}

}  // namespace grizzlewick::host
