// `bench MODULE [MODULE...]`: processReplacing cost per frame, comparable between modules.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/errors.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/test_signal.h"

namespace grizzlewick::host {

namespace {

// Loads one or more plug-ins in turn, feeds them generated audio and compares the time they need
// per frame. runBench turns the arguments into a list of modules with their settings, and measure
// handles them one at a time: it loads the plug-in, applies the parameters, lets a BlockFeeder
// drive processReplacing, and sorts the batch times into a Result. The warm-up and the timed
// batches share the same feeder, so the warm-up must run first: it sets the batch size. Printing
// starts after the last module, because the column width depends on all the labels.
const char* const kHelp =
    "Usage: grizzlewick-host bench MODULE [--with INDEX_OR_NAME=VALUE]... [MODULE...] [options]\n"
    "\n"
    "Times processReplacing on generated audio (white noise and three sines per channel, peak\n"
    "-6 dBFS) and prints the median nanoseconds per frame (one sample on every channel) over\n"
    "batches of about 50 ms, and, for several modules, each one's ratio to the first. The\n"
    "modules are measured one after another, each loaded on its own.\n"
    "\n"
    "Options:\n"
    "  --block N                  frames per processReplacing call (default 512)\n"
    "  --seconds S                measuring time per module (default 1; at least 5 batches)\n"
    "  --rate HZ                  the sample rate told to the plug-ins (default 44100)\n"
    "  --set INDEX_OR_NAME=VALUE  set a parameter before measuring, in every module; repeatable\n"
    "  --with INDEX_OR_NAME=VALUE set a parameter in the module named just before (after the\n"
    "                             --set ones); repeatable. The same module may be named several\n"
    "                             times, e.g. to compare two of its settings in one run\n";

// One batch is one timed interval, so this length keeps the cost of reading the clock small beside
// the work being timed.
constexpr double kBatchSeconds = 0.05;
constexpr int kMinBatches = 5;
// This cap wins over the measuring time. At about 50 ms a batch it is reached after some 5000 s,
// and it bounds the vector of batch times.
constexpr int kMaxBatches = 100000;

struct Result {
    std::string module;
    // The low and high values are the fastest and slowest batch averages, not the times of single
    // blocks, so a short spike within a batch is spread over its frames.
    double median = 0, low = 0, high = 0;  // ns per frame
    int batches = 0, blocksPerBatch = 0;
};

using Clock = std::chrono::steady_clock;

// One second of the test signal fed to the effect block by block, walked through without
// copying and wrapped round at its end.
class BlockFeeder {
public:
    // The signal is at least one block long even when a block exceeds a second, so run() can
    // always take a whole block from offset 0. The initialisers build on each other (blockFrames,
    // then length, then signal) and run in the order in which the members are declared, so keep
    // that order below.
    BlockFeeder(Plugin& plugin, int block, double rate)
        : effect(plugin.effect()), nIn(plugin.numInputs()), block(block),
          blockFrames(static_cast<std::size_t>(block)),
          length(std::max(blockFrames, static_cast<std::size_t>(rate))),
          signal(makeTestSignal(nIn, length, rate)),
          outputs(static_cast<std::size_t>(plugin.numOutputs()), std::vector<float>(blockFrames)),
          in(static_cast<std::size_t>(std::max(nIn, 1)), nullptr),
          out(static_cast<std::size_t>(std::max(plugin.numOutputs(), 1)), nullptr),
          silence(blockFrames, 0.0f) {
        // The plug-in writes through these raw pointers, so outputs must not be resized after this
        // point.
        for (std::size_t c = 0; c < outputs.size(); ++c) out[c] = outputs[c].data();
        // With no outputs, the array still has one entry that points at a real block of samples
        // instead of null.
        if (outputs.empty()) out[0] = silence.data();
    }

    void run(int blocks) {
        for (int b = 0; b < blocks; ++b) {
            // Wraps before a block would run past the end, so a block is never split. At 44100 Hz
            // and 512 frames, 86 blocks use 44032 frames; the next would end at 44544, so reading
            // restarts at 0 and the last 68 frames stay unused.
            if (offset + blockFrames > length) offset = 0;
            for (int c = 0; c < nIn; ++c)
                in[static_cast<std::size_t>(c)] =
                    const_cast<float*>(signal[static_cast<std::size_t>(c)].data()) + offset;
            effect->processReplacing(effect, in.data(), out.data(), block);
            offset += blockFrames;
        }
    }

private:
    vst::AEffect* effect;
    int nIn;
    int block;
    std::size_t blockFrames;
    std::size_t length;
    std::vector<std::vector<float>> signal;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> in;
    std::vector<float*> out;
    std::vector<float> silence;
    // Kept between calls of run(), so each batch goes on in the signal where the one before
    // stopped.
    std::size_t offset = 0;
};

// Warm-up, which also finds how many blocks make a batch of about kBatchSeconds.
int warmUpToBatchSize(BlockFeeder& feeder) {
    int warm = 0;
    const auto w0 = Clock::now();
    // Both conditions must be met: at least 10 blocks, and at least one batch length of time. A
    // slow plug-in is therefore still averaged over 10 blocks.
    while (warm < 10 || Clock::now() - w0 < std::chrono::duration<double>(kBatchSeconds)) {
        feeder.run(1);
        ++warm;
    }
    const double perBlock = std::chrono::duration<double>(Clock::now() - w0).count() / warm;
    // A block of 20 microseconds gives about 2500 blocks per batch. One of 80 ms gives 0.625,
    // which truncates to 0 and is raised to 1. The floor of 1e-9 s avoids a division by zero and
    // keeps the quotient at 50 million, which fits an int.
    return std::max(1, static_cast<int>(kBatchSeconds / std::max(perBlock, 1e-9)));
}

// Nanoseconds per frame of each batch, for at least `seconds` and kMinBatches batches.
std::vector<double> timeBatches(BlockFeeder& feeder, int blocksPerBatch, int block, double seconds) {
    std::vector<double> batches;
    const auto m0 = Clock::now();
    // The time is checked before a batch starts, so the last one may run past the limit. One
    // second gives about 20 batches; a very short limit still gives kMinBatches.
    while ((static_cast<int>(batches.size()) < kMinBatches ||
            std::chrono::duration<double>(Clock::now() - m0).count() < seconds) &&
           static_cast<int>(batches.size()) < kMaxBatches) {
        const auto t0 = Clock::now();
        feeder.run(blocksPerBatch);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        // 2500 blocks of 512 frames in 50 ms are 50,000,000 ns over 1,280,000 frames, or about
        // 39.06 ns per frame. The cast comes before the multiplication because the product of two
        // ints could overflow for tiny blocks of work.
        batches.push_back(ns / (static_cast<double>(blocksPerBatch) * block));
    }
    return batches;
}

Result measure(const std::string& path, const std::string& label, int block, double seconds,
               double rate, const std::vector<ParamAssignment>& sets) {
    // The plug-in is local, so it is gone before the next module loads. The feeder keeps a raw
    // pointer to its effect and must therefore be declared after it.
    Plugin plugin(path, rate, block);
    plugin.requireReplacing();
    applyAssignments(plugin, sets);
    BlockFeeder feeder(plugin, block, rate);

    plugin.resume();
    Result r;
    r.module = label;
    r.blocksPerBatch = warmUpToBatchSize(feeder);
    std::vector<double> batches = timeBatches(feeder, r.blocksPerBatch, block, seconds);
    plugin.suspend();
    std::sort(batches.begin(), batches.end());
    const std::size_t n = batches.size();
    r.batches = static_cast<int>(n);
    // Needs the sorted order. With 5 batches this is the element at index 2, with 20 the mean of
    // those at 9 and 10. The list is not empty, since timeBatches returns at least kMinBatches
    // entries.
    r.median = n % 2 ? batches[n / 2] : 0.5 * (batches[n / 2 - 1] + batches[n / 2]);
    r.low = batches.front();
    r.high = batches.back();
    return r;
}

}  // namespace

struct Measured {
    std::string path;
    std::vector<ParamAssignment> own;  // --with, after the common --set ones
    std::string label;                 // the path, with its own settings
};

int runBench(const Args& args) {
    if (helpAsked(args, kHelp)) return 0;
    std::vector<Measured> modules;
    std::vector<ParamAssignment> sets;
    int block = kDefaultBlockSize;
    double seconds = 1.0;
    double rate = kDefaultSampleRate;
    std::string v;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (takeOption(args, i, "--set", v)) sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--with", v)) {
            if (modules.empty()) throw UsageError("--with: name a MODULE before it (see bench --help)");
            modules.back().own.push_back(parseParamAssignment(v));
            // The label tells two runs of the same module apart: "a.so --with 0=0.2 a.so --with
            // 0=0.8" gives the rows "a.so 0=0.2" and "a.so 0=0.8".
            modules.back().label += " " + v;
        }
        else if (takeOption(args, i, "--block", v)) block = parseBlock(v);
        else if (takeOption(args, i, "--seconds", v)) seconds = parseSeconds(v);
        else if (takeOption(args, i, "--rate", v)) rate = parseRate(v);
        else {
            rejectUnknownOption(a, "bench");
            modules.push_back({a, {}, a});
        }
    }
    if (modules.empty()) throw UsageError("bench: expected at least one MODULE (see bench --help)");

    std::vector<Result> results;
    for (const auto& m : modules) {
        // A fresh copy for each module keeps one module's --with settings out of the next. The
        // module's own settings go last, after the common ones.
        std::vector<ParamAssignment> all = sets;
        all.insert(all.end(), m.own.begin(), m.own.end());
        results.push_back(measure(m.path, m.label, block, seconds, rate, all));
    }

    std::size_t w = 6;
    for (const auto& r : results) w = std::max(w, r.module.size());
    std::printf("bench: blocks of %d frames at %g Hz, median of batches of about %.0f ms\n", block, rate,
                kBatchSeconds * 1000.0);
    std::printf("%-*s  %10s  %10s  %10s  %8s  %7s  %s\n", static_cast<int>(w), "module", "ns/frame", "min",
                "max", "ratio", "batches", "load at rate");
    // The first module is the reference, so its ratio is 1.000; a zero reference prints 0 instead
    // of dividing by it. The load is the share of real time used: 39.06 ns per frame at 44100 Hz
    // is about 1.72 ms of work per second, or 0.172%.
    for (const auto& r : results)
        std::printf("%-*s  %10.2f  %10.2f  %10.2f  %8.3f  %7d  %.3f%%\n", static_cast<int>(w), r.module.c_str(),
                    r.median, r.low, r.high, results.front().median > 0 ? r.median / results.front().median : 0.0,
                    r.batches, r.median * rate * 1e-9 * 100.0);
    return 0;
}

}  // namespace grizzlewick::host
