// Sound: the edition against the VST 2.4 module with automation of every parameter (in
// process), and a file rendered with the changes that grizzlewick-host can make too (the
// comparison is the driving script's).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "host/fxp.h"
#include "tests/clap/checks.h"
#include "tests/support/block_words.h"
#include "tests/support/check_report.h"
#include "tests/support/render_plan.h"
#include "tests/support/vst2_instance.h"

namespace grizzlewick::testing {
namespace {

// Binary mode keeps sample and preset bytes from newline translation. A file that can't be opened
// gives an empty vector, which renderCheck sees as zero frames of input.
std::vector<unsigned char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One MIDI control change of the plan, at an absolute frame.
struct ControlChange {
    std::size_t frame;
    int channel;  // 1-16
    int controller;
    int value;
};

// The plan's lines, as grizzlewick-host takes them: "--set INDEX=VALUE",
// "--midi-cc CHANNEL:CC:VALUE@FRAME", "--state FILE.fxp".
struct Plan {
    // Sent together at the first frame of the render, in the order of the file.
    std::vector<Change> sets;
    // Sorted by frame once read; renderCheck walks them with one index that only moves forward.
    std::vector<ControlChange> ccs;
    std::string state;
    // Cleared by a line that can't be parsed. Reading goes on after it, so each bad line gets
    // printed.
    bool ok = true;
};

Plan readPlan(const char* path) {
    Plan plan;
    std::ifstream in(path);
    std::string option, arg;
    while (in >> option >> arg) {
        Change c{0, 0, 0.0f};
        ControlChange cc{};
        unsigned long long frame = 0;
        // sscanf's count must match the number of fields: "5=0.5" gives index 5 and value 0.5,
        // while "5" alone converts one field and falls through to the failure branch.
        if (option == "--set" && std::sscanf(arg.c_str(), "%d=%f", &c.index, &c.value) == 2) {
            plan.sets.push_back(c);
        } else if (option == "--midi-cc" &&
                   std::sscanf(arg.c_str(), "%d:%d:%d@%llu", &cc.channel, &cc.controller, &cc.value, &frame) == 4) {
            cc.frame = static_cast<std::size_t>(frame);
            plan.ccs.push_back(cc);
        } else if (option == "--state") {
            plan.state = arg;
        } else {
            std::printf("FAIL plan line: %s %s\n", option.c_str(), arg.c_str());
            plan.ok = false;
        }
    }
    // Stable, so changes at the same frame keep the order of the file and the later line has the
    // last word.
    std::stable_sort(plan.ccs.begin(), plan.ccs.end(),
                     [](const ControlChange& a, const ControlChange& b) { return a.frame < b.frame; });
    return plan;
}

// Only a preset holding an opaque chunk is accepted. Its bytes can go straight into the CLAP
// instance because both editions save the same state block, which automationCheck verifies.
bool loadPreset(Instance& fx, const std::string& path) {
    const std::vector<unsigned char> bytes = readFile(path.c_str());
    const fxp::ReadResult preset = fxp::read(bytes.data(), bytes.size());
    return preset.ok && preset.preset.kind == fxp::Kind::OpaqueProgram && fx.load(preset.preset.chunk);
}

// The render's tally: where the changes fell, and how the controllers went in.
struct Tally {
    // atBlockStart plus insideBlocks, and asMidi plus asValues, each add up to the controller
    // changes sent, as addControlChange raises one counter of either pair per call.
    int atBlockStart = 0, insideBlocks = 0, asMidi = 0, asValues = 0, toldBack = 0, badOut = 0;
};

// Controllers 70-72 alternate between MIDI events and the parameter value events a host would
// send for them (value / 127 on parameters 0-2); any other controller goes as MIDI.
void addControlChange(EventList& events, const ControlChange& cc, std::uint32_t offset, Tally& tally) {
    const bool mapped = cc.controller >= 70 && cc.controller <= 72;
    // The parity counts all changes so far, unmapped ones included. Controllers 70, 71, 72 at the
    // start of a plan go as MIDI, value, MIDI; the 71 with value 64 sets parameter 1 to 64 / 127,
    // about 0.504.
    if (mapped && (tally.asMidi + tally.asValues) % 2 == 1) {
        events.param(offset, static_cast<Id>(cc.controller - 70), cc.value / 127.0);
        ++tally.asValues;
    } else {
        // Channels 1-16 become the low four bits 0-15, so channel 4 gives 0xB3. The mask keeps a
        // channel outside that range from spilling into the control-change bits.
        events.midi(offset, static_cast<std::uint8_t>(0xB0 | ((cc.channel - 1) & 15)),
                    static_cast<std::uint8_t>(cc.controller), static_cast<std::uint8_t>(cc.value));
        ++tally.asMidi;
    }
    ++(offset == 0 ? tally.atBlockStart : tally.insideBlocks);
}

// What the plug-in sends while rendering: only what a controller moved, for the host to show
// and not to record.
void countToldBack(const OutputList& out, Tally& tally) {
    for (const AnyEvent& e : out.events) {
        // The type is tested first because e.param has meaning only for a value event. Anything
        // that misses one condition, a gesture for instance, counts as badOut, which renderCheck
        // requires to be 0.
        const bool told = e.header.type == kEventParamValue && (e.header.flags & kEventDontRecord) && e.param.paramId <= 2;
        ++(told ? tally.toldBack : tally.badOut);
    }
}

}  // namespace

// Turns a normalised 0 to 1 value into what the CLAP parameter takes. A stepped one is scaled to
// its maximum and rounded by adding 0.5 and truncating: 0.5 on a 0 to 3 filter type is 1.5, then
// 2. Continuous parameters and unknown ids get the value back unchanged.
double hostValue(Instance& fx, Id id, double normalised) {
    ParamInfo info{};
    if (!fx.params->getInfo(fx.plugin, id, &info) || !(info.flags & kParamIsStepped)) return normalised;
    return static_cast<double>(static_cast<long>(normalised * info.maxValue + 0.5));
}

int automationCheck(const LoadedClap& clap, const char* vst2Path, const char* outPath) {
    tools::LoadedModule m = tools::loadModule(vst2Path);
    if (!m.vstPluginMain) return (check(false, std::string("the VST 2.4 module loads: ") + vst2Path + " " + m.error), 1);
    ComparisonRender run(44100);
    {
        // This inner scope destroys both instances before unloadModule, since ref runs code that
        // lives in the loaded module.
        Instance fx(clap.factory);
        Vst2 ref(m.vstPluginMain);
        if (!fx.valid() || !ref.e) return (check(false, "both instances made"), 1);
        std::vector<unsigned char> block = fx.save();
        check(block.size() == kBlockBytes && block == ref.chunk(), "both editions save the same 564-byte block");
        // The same altered bytes go to both editions before either starts, so any later difference
        // comes from processing and not from the starting state.
        makeOddBlock(block);
        check(fx.load(block), "a drawn table and odd values load");
        ref.setChunk(block);
        check(fx.save() == ref.chunk(), "and read back the same from both");
        ref.start(44100.0f, 2048);
        check(fx.activate(44100.0, 2048) && fx.start(), "activated and processing");
        const std::size_t frames = run.inL.size();
        bool processed = true;
        // b selects the block size and n is capped at the frames left, so the last block ends
        // exactly with the input.
        for (std::size_t at = 0, b = 0; at < frames && processed; ++b) {
            const std::size_t n = std::min(blockSize(static_cast<int>(b)), frames - at);
            EventList events;
            // Each change given to the VST 2.4 side is mirrored here at the same offset. The list
            // is new for each block and must be complete before fx.process reads it.
            run.block(ref, static_cast<int>(b), at, n, [&](const Change& c, std::size_t offset) {
                events.param(static_cast<std::uint32_t>(offset), static_cast<Id>(c.index), hostValue(fx, c.index, c.value));
            });
            processed = fx.process(&run.editionL[at], &run.editionR[at], &run.editionL[at], &run.editionR[at],
                                   static_cast<std::uint32_t>(n), &events) == kProcessContinue;
            at += n;
        }
        check(processed, "every block processed");
        run.checkBitIdentical("the CLAP edition's output equals the VST 2.4 module's bit for bit");
        // Compares the states after the automation, so a parameter that ended up different is
        // caught even if it left the sound alone.
        check(fx.save() == ref.chunk(), "both end in the same state");
        ref.dispatch(vst::effMainsChanged, 0, 0);
    }
    tools::unloadModule(m);
    // run holds its own samples, so they outlive the module; a null outPath skips the file.
    if (outPath) writeInterleaved(outPath, run.editionL, run.editionR);
    return failures ? 1 : 0;
}

int renderCheck(const LoadedClap& clap, const char* inPath, const char* outPath, const char* planPath) {
    const Plan plan = readPlan(planPath);
    const std::vector<unsigned char> bytes = readFile(inPath);
    // The input is raw interleaved stereo in 32-bit floats, 8 bytes a frame with left first. A
    // partial frame at the end is dropped: 20 bytes make 2 frames.
    const std::size_t frames = bytes.size() / 8;
    check(plan.ok && frames > 0, std::string("the plan and ") + std::to_string(frames) + " frames of input");
    if (!plan.ok || frames == 0) return 1;
    std::vector<float> l(frames), r(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        std::memcpy(&l[i], &bytes[i * 8], 4);
        std::memcpy(&r[i], &bytes[i * 8 + 4], 4);
    }
    Instance fx(clap.factory);
    if (!fx.valid()) return (check(false, "an instance"), 1);
    // Loaded before the first block, so the plan's settings and controllers act on top of the
    // preset.
    if (!plan.state.empty()) check(loadPreset(fx, plan.state), "the VST 2.4 preset's state loads: " + plan.state);
    check(fx.activate(44100.0, 2048) && fx.start(), "activated and processing");
    Tally tally;
    std::size_t next = 0;
    bool processed = true;
    for (std::size_t at = 0, b = 0; at < frames && processed; ++b) {
        std::size_t n = std::min(blockSize(static_cast<int>(b)), frames - at);
        // Every third change starts a block of its own.
        for (std::size_t k = next; k < plan.ccs.size() && plan.ccs[k].frame < at + n; ++k)
            if (k % 3 == 0 && plan.ccs[k].frame > at) {
                n = plan.ccs[k].frame - at;
                break;
            }
        EventList events;
        // Settings enter the list ahead of the controller changes, so a controller at frame 0
        // overrides a setting of the same parameter.
        if (b == 0)
            for (const Change& c : plan.sets) events.param(0, static_cast<Id>(c.index), hostValue(fx, c.index, c.value));
        // The subtraction can't go below zero: changes before this block's start were sent with
        // earlier blocks. Those at or past the end of the input are never sent.
        for (; next < plan.ccs.size() && plan.ccs[next].frame < at + n; ++next)
            addControlChange(events, plan.ccs[next], static_cast<std::uint32_t>(plan.ccs[next].frame - at), tally);
        OutputList out;
        processed = fx.process(&l[at], &r[at], &l[at], &r[at], static_cast<std::uint32_t>(n), &events, &out) ==
                    kProcessContinue;
        countToldBack(out, tally);
        at += n;
    }
    check(processed, "every block processed");
    std::printf("     %zu frames, %zu settings, %zu controller changes: %d at block starts, %d inside blocks; "
                "%d as MIDI, %d as parameter values; %d moves told back\n",
                frames, plan.sets.size(), plan.ccs.size(), tally.atBlockStart, tally.insideBlocks, tally.asMidi,
                tally.asValues, tally.toldBack);
    // A plan that leaves one of these routes unused fails, as its render would prove nothing about
    // that route; at least two controller changes are needed.
    check(tally.atBlockStart > 0 && tally.insideBlocks > 0 && tally.asMidi > 0 && tally.asValues > 0,
          "changes at block starts and inside blocks, as MIDI and as parameter values");
    check(tally.toldBack > 0 && tally.badOut == 0, "the host is told what the controllers moved, not to record it");
    writeInterleaved(outPath, l, r);
    return failures ? 1 : 0;
}

}  // namespace grizzlewick::testing
