// Processing through the component: the host's parameter changes land at their sample
// offsets, so the output is the VST 2.4 module's for the same values set between blocks; and
// every process call a host may make, with or without audio, is answered without harm.
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include "plugin/parameters.h"
#include "tests/support/allocation_counter.h"
#include "dsp/bits.h"
#include "tests/vst3/component_fixture.h"

namespace grizzlewick::testing {
namespace {

// Uniform noise that repeats for the same seed. Callers give the two channels different seeds, so
// swapped channels would show.
std::vector<float> noise(std::size_t frames, unsigned seed, float level) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-level, level);
    std::vector<float> x(frames);
    for (float& v : x) v = d(random);
    return x;
}

struct Point {
    int32 offset;
    int32 index;
    float value;
};

// Random blocks, each with a few changes at random offsets (some at 0, some past the end).
struct Block {
    int32 frames;
    std::vector<Point> points;  // in offset order
};

std::vector<Block> automation(unsigned seed, std::size_t total) {
    std::mt19937 random(seed);
    std::vector<Block> blocks;
    std::size_t done = 0;
    while (done < total) {
        Block b;
        // The last block is cut to what remains, so the frame counts add up to exactly total.
        b.frames = static_cast<int32>(std::min<std::size_t>(std::uniform_int_distribution<int>(1, 900)(random), total - done));
        const int changes = std::uniform_int_distribution<int>(0, 4)(random);
        for (int c = 0; c < changes; ++c) {
            const int32 index = std::uniform_int_distribution<int32>(0, kNumParams - 1)(random);
            // Reaches outside the block on both sides: for 100 frames, -1 to 102.
            int32 offset = std::uniform_int_distribution<int32>(-1, b.frames + 2)(random);
            if (c == 0) offset = 0;
            float value = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
            // Stepped parameters get a value on one of their steps: with steps = 2 that is 0, 0.5
            // or 1.
            if (parameterSteps(kParameters[index].kind)) {
                const int steps = parameterSteps(kParameters[index].kind);
                value = static_cast<float>(std::uniform_int_distribution<int>(0, steps)(random)) / steps;
            }
            b.points.push_back({offset, index, value});
        }
        // Stable, so changes with equal offsets keep the order drawn; if two are for the same
        // parameter, the later one must win in both renderings.
        std::stable_sort(b.points.begin(), b.points.end(), [](const Point& a, const Point& b) { return a.offset < b.offset; });
        done += static_cast<std::size_t>(b.frames);
        blocks.push_back(b);
    }
    return blocks;
}

TEST_F(ComponentTest, ChangesLandWhereTheyFallAsBetweenVstBlocks) {
    const std::size_t total = 30000;
    const std::vector<float> inL = noise(total, 1, 1.3f), inR = noise(total, 2, 0.4f);
    // Busy start: every stage on.
    const std::pair<int32, float> start[] = {{kPreFilterType, 1 / 3.0f}, {kPostFilterType, 2 / 3.0f}, {kWetDry, 0.7f}};
    ParameterChanges first;
    for (const auto& [index, value] : start) {
        record->setParameter(record, index, value);
        first.add(static_cast<ParamID>(index), 0, value);
    }
    std::vector<float> none;
    process(none, none, none, none, 0, &first);  // a flush: no audio, the changes hold

    std::vector<float> vstL(total), vstR(total), outL = inL, outR = inR;  // the component in place
    std::size_t at = 0;
    for (const Block& b : automation(9, total)) {
        // VST 2.4: the block ends at each point, the value is set, the next block begins.
        int32 done = 0;
        // For 100 frames and points at -1, 40 and 102, until is 0, 40 and 100: the first value is
        // set before any audio, the second after 40 frames, the third after the whole block, so it
        // is first heard in the next one. Offsets rise, so until never falls below done, and
        // points sharing an offset are set together with no render between.
        for (const Point& p : b.points) {
            const int32 until = std::min(std::max(p.offset, 0), b.frames);
            if (until > done) {
                float* in[2] = {const_cast<float*>(&inL[at + done]), const_cast<float*>(&inR[at + done])};
                float* out[2] = {&vstL[at + done], &vstR[at + done]};
                record->processReplacing(record, in, out, until - done);
                done = until;
            }
            record->setParameter(record, p.index, p.value);
        }
        // The rest after the last point; skipped when a point at or past the end already brought
        // done to b.frames.
        if (done < b.frames) {
            float* in[2] = {const_cast<float*>(&inL[at + done]), const_cast<float*>(&inR[at + done])};
            float* out[2] = {&vstL[at + done], &vstR[at + done]};
            record->processReplacing(record, in, out, b.frames - done);
        }
        // VST 3: one call with the points.
        ParameterChanges changes;
        // Offsets go in unclamped, so the component has to treat -1 and frames + 2 as the loop
        // above does. Grouping by id keeps each queue in offset order, since the points are
        // sorted.
        for (const Point& p : b.points) changes.add(static_cast<ParamID>(p.index), p.offset, p.value);
        // The same vectors serve as input and output, which makes the call in place. From at on,
        // outL still holds untouched input, as it started as a copy of inL.
        std::vector<float> l(outL.begin() + at, outL.begin() + at + b.frames), r(outR.begin() + at, outR.begin() + at + b.frames);
        ASSERT_EQ(process(l, r, l, r, b.frames, &changes), kResultOk);
        std::copy(l.begin(), l.end(), outL.begin() + at);
        std::copy(r.begin(), r.end(), outR.begin() + at);
        at += static_cast<std::size_t>(b.frames);
    }
    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_EQ(floatBits(outL[i]), floatBits(vstL[i])) << "left frame " << i;
        ASSERT_EQ(floatBits(outR[i]), floatBits(vstR[i])) << "right frame " << i;
    }
}

TEST_F(ComponentTest, ProcessingNeverAllocates) {
    std::vector<float> l = noise(2048, 3, 1.0f), r = noise(2048, 4, 1.0f), outL(2048), outR(2048);
    ParameterChanges changes;
    // Four points per parameter, the one at 5000 past the 2048 frames. All of it is built before
    // counting starts, as the vectors allocate.
    for (int32 index = 0; index < kNumParams; ++index)
        for (int32 offset : {0, 100, 1000, 5000}) changes.add(static_cast<ParamID>(index), offset, 0.3 + 0.05 * index);
    for (int i = 0; i < 10; ++i) changes.add(kNumParams + i, 10, 0.5);  // not ours: ignored
    // Counting covers just the process call; the result is kept aside so that the checks run with
    // counting off.
    countAllocations = true;
    allocations = 0;
    const tresult result = process(l, r, outL, outR, 2048, &changes);
    countAllocations = false;
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(allocations.load(), 0);
}

TEST_F(ComponentTest, CallsWithoutAudioApplyTheChangesAndHarmNothing) {
    std::vector<float> l(64, 0.5f), r(64, 0.5f), outL(64, 9.0f), outR(64, 9.0f);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    float* halfOuts[2] = {outL.data(), nullptr};
    // The expected values follow one pattern: an output channel that can be written is silenced
    // when the input is incomplete, and stays at 9 when there are no frames, no usable bus or
    // buffer, or 64-bit samples.
    struct Case {
        const char* what;
        int32 frames, numInputs, numOutputs, inChannels, outChannels;
        float** inBuffers;
        float** outBuffers;
        int32 sampleSize;
        float left, right;  // what the output buffers read afterwards (9: untouched)
    } cases[] = {
        {"zero samples", 0, 1, 1, 2, 2, ins, outs, kSample32, 9, 9},
        {"negative samples", -4, 1, 1, 2, 2, ins, outs, kSample32, 9, 9},
        {"zero channels", 64, 1, 1, 0, 0, ins, outs, kSample32, 9, 9},
        {"no buses", 64, 0, 0, 2, 2, ins, outs, kSample32, 9, 9},
        {"no input buffers", 64, 1, 1, 2, 2, nullptr, outs, kSample32, 0, 0},
        {"no input bus", 64, 0, 1, 2, 2, ins, outs, kSample32, 0, 0},
        {"mono in", 64, 1, 1, 1, 2, ins, outs, kSample32, 0, 0},
        {"one output channel missing", 64, 1, 1, 2, 2, ins, halfOuts, kSample32, 0, 9},
        {"no output buffers", 64, 1, 1, 2, 2, ins, nullptr, kSample32, 9, 9},
        {"64-bit samples", 64, 1, 1, 2, 2, ins, outs, kSample64, 9, 9},
    };
    for (const Case& c : cases) {
        std::fill(outL.begin(), outL.end(), 9.0f);
        std::fill(outR.begin(), outR.end(), 9.0f);
        AudioBusBuffers in{}, out{};
        in.numChannels = c.inChannels;
        out.numChannels = c.outChannels;
        in.channelBuffers32 = c.inBuffers;
        out.channelBuffers32 = c.outBuffers;
        ParameterChanges changes;
        // Offset 10 lies past the end in the cases with no frames, yet the value has to be taken
        // over there too.
        changes.add(kPostGain, 10, 0.1);
        ProcessData data{};
        data.symbolicSampleSize = c.sampleSize;
        data.numSamples = c.frames;
        data.numInputs = c.numInputs;
        data.numOutputs = c.numOutputs;
        data.inputs = c.numInputs ? &in : nullptr;
        data.outputs = c.numOutputs ? &out : nullptr;
        data.inputParameterChanges = &changes;
        EXPECT_EQ(processor->process(data), kResultOk) << c.what;
        // Sample 5 stands for the channel. In the halfOuts case outR isn't handed over at all, so
        // it keeps its 9.
        EXPECT_EQ(outL[5], c.left) << c.what;
        EXPECT_EQ(outR[5], c.right) << c.what;
        // The change holds from here on.
        std::vector<unsigned char> block = savedState();
        float postGain = 0;
        // Bytes 12 to 15 of the saved state hold this gain as a float; memcpy reads them whatever
        // the alignment.
        std::memcpy(&postGain, block.data() + 12, 4);
        EXPECT_EQ(postGain, 0.1f) << c.what;
        component->setState(nullptr);
        ParameterChanges back;
        // Back to 0.5, or the next case would find 0.1 left over and pass even if its own change
        // were dropped.
        back.add(kPostGain, 0, 0.5);
        std::vector<float> none;
        process(none, none, none, none, 0, &back);
    }
    ProcessData empty{};
    EXPECT_EQ(processor->process(empty), kResultOk);  // nothing at all
}

}  // namespace
}  // namespace grizzlewick::testing

namespace grizzlewick::testing {
namespace {

// The host's UI thread works the controller and the state while the audio thread processes
// with changes: nothing blocks, the output stays finite (and the thread sanitizer sees no race).
TEST_F(ComponentTest, ControllerAndStateWorkWhileProcessing) {
    std::atomic<bool> done{false};
    std::thread ui([&] {
        MemoryStream saved;
        int round = 0;
        while (!done.load()) {
            const ParamID id = static_cast<ParamID>(round % kNumParams);
            controller->setParamNormalized(id, (round % 11) / 10.0);
            String128 text{};
            controller->getParamStringByValue(id, controller->getParamNormalized(id), text);
            // Every seventh round, from round 0 on, the state is saved and loaded back. The stream
            // writes and reads at its position, hence the rewind before each call; clearing drops
            // the bytes of the previous save.
            if (round % 7 == 0) {
                saved.bytes.clear();
                saved.position = 0;
                component->getState(&saved);
                saved.position = 0;
                component->setState(&saved);
            }
            ++round;
        }
    });
    std::vector<float> l = noise(256, 5, 1.2f), r = noise(256, 6, 0.8f), outL(256), outR(256);
    bool finite = true;
    for (int block = 0; block < 400; ++block) {
        ParameterChanges changes;
        // Walks through the parameters, the offsets 0 to 255 and the values 0, 0.25, 0.5, 0.75 and
        // 1, each with its own period.
        changes.add(static_cast<ParamID>(block % kNumParams), block % 256, (block % 5) / 4.0);
        process(l, r, outL, outR, 256, &changes);
        // Collected in a flag: an ASSERT here would leave the test with the thread still joinable,
        // and its destructor would call std::terminate.
        for (int i = 0; i < 256; ++i) finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
    }
    // Must come before the join, which would otherwise wait forever.
    done = true;
    ui.join();
    EXPECT_TRUE(finite);
}

}  // namespace
}  // namespace grizzlewick::testing
