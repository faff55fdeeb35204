// The audio path through the record's processReplacing: the chain's stages and its edge cases.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "dsp/shaper_step.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/effect_fixture.h"

namespace grizzlewick::testing {
namespace {

// Expected values are built from the chain's own input gain (0.7071 per channel at the
// defaults) with the same float operations the chain performs.
class ProcessTest : public EffectTest {
protected:
    float gain() const { return effect->gainL; }
};

TEST_F(ProcessTest, ShaperEdgeCases) {
    struct Case {
        const char* what;
        float inL, inR;
        int entry0;      // table entry 0 (the silent channel's step)
        float outL, outR;  // after post gain 0.5
    } cases[] = {
        // Both at or below 1e-18 after the gain: both outputs exactly 0, whatever the table.
        {"silence", 1e-18f, -1e-18f, 0, 0.0f, 0.0f},
        // A silent left beside a loud right: step 0, positive sign.
        {"silent left, default table", 0.0f, 0.9f, 128, 0.0f, 127.0f / 128 * 0.5f},
        {"silent left, entry 0 = 0", 0.0f, -0.9f, 0, 0.5f, -127.0f / 128 * 0.5f},
        // 0.9 * 0.7071 = 0.636 > 0.585: step 127, level 127/128 with the default table.
        {"loud", 0.9f, -1.5f, 128, 127.0f / 128 * 0.5f, -127.0f / 128 * 0.5f},
    };
    for (const Case& c : cases) {
        effect->setDefaults();
        effect->table[0] = c.entry0;
        const auto out = processFrame(c.inL, c.inR);
        EXPECT_EQ(out.first, c.outL) << c.what;
        EXPECT_EQ(out.second, c.outR) << c.what;
    }
}

// The silence test is exact: the largest float not above 1e-18 is silent, with either sign on
// either channel, and the next float up sounds. Table entry 0 is 0, so a sounding step 0 has
// full level; the pan gives the tested channel a gain of exactly 1.
TEST_F(ProcessTest, ShaperSilenceThresholdIsExact) {
    const float silent = std::nextafter(static_cast<float>(1e-18), 0.0f);
    const float loud = std::nextafter(silent, 1.0f);
    ASSERT_LE(static_cast<double>(silent), 1e-18);
    ASSERT_GT(static_cast<double>(loud), 1e-18);
    struct Case {
        float pan, inL, inR;
        float outL, outR;  // after post gain 0.5
    } cases[] = {
        {0.0f, silent, 0.0f, 0.0f, 0.0f},  {0.0f, -silent, 0.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, silent, 0.0f, 0.0f},  {1.0f, 0.0f, -silent, 0.0f, 0.0f},
        {0.0f, loud, 0.0f, 0.5f, 0.5f},    {0.0f, -loud, 0.0f, -0.5f, 0.5f},
        {1.0f, 0.0f, -loud, 0.5f, -0.5f},
    };
    effect->table[0] = 0;
    for (const Case& c : cases) {
        effect->setParameter(kPrePan, c.pan);
        ASSERT_EQ(c.pan == 0.0f ? effect->gainL : effect->gainR, 1.0f);
        const auto out = processFrame(c.inL, c.inR);
        EXPECT_EQ(out.first, c.outL) << c.pan << " " << c.inL << " " << c.inR;
        EXPECT_EQ(out.second, c.outR) << c.pan << " " << c.inL << " " << c.inR;
    }
}

TEST_F(ProcessTest, SilenceKeepsTheRecordedSteps) {
    processFrame(0.1f, 0.5f);
    const int l = effect->shaperStepL, r = effect->shaperStepR;
    EXPECT_EQ(l, 18);   // 0.1 * 0.7071 = 0.0707
    EXPECT_EQ(r, 83);   // 0.3536
    processFrame(0.0f, 0.0f);
    EXPECT_EQ(effect->shaperStepL, l);
    EXPECT_EQ(effect->shaperStepR, r);
}

TEST_F(ProcessTest, StepsFromTheInputLevel) {
    effect->setParameter(kPreGain, 1.0f);  // 2.83 per channel: x = level / 2.828427
    struct Case { float level; int step; } cases[] = {
        {0.001f, 0}, {0.01f, 2}, {0.1f, 26}, {0.25f, 61}, {0.5f, 111}, {0.585f, 127}, {0.99f, 127}};
    for (const Case& c : cases) {
        const float x = c.level / effect->gainL;
        processFrame(x, x);
        // The level after the gain may differ from c.level by a rounding step; check the step
        // from the level that actually reached the shaper.
        const float reached = effect->gainL * x;
        EXPECT_EQ(effect->shaperStepL, shaperStepReference(reached)) << c.level;
        EXPECT_NEAR(effect->shaperStepL, c.step, 1) << c.level;
    }
}

TEST_F(ProcessTest, ShaperRunsOnlyAtExactlyOne) {
    for (float sw : {0.5f, 0.999f, 0.0f}) {
        effect->setParameter(kShaperSw, sw);
        const auto out = processFrame(0.3f, -0.2f);
        EXPECT_EQ(out.first, 0.3f * gain() * 0.5f) << sw;
        EXPECT_EQ(out.second, -0.2f * gain() * 0.5f) << sw;
    }
    effect->setParameter(kShaperSw, 1.0f);
    const auto out = processFrame(0.3f, -0.2f);
    EXPECT_NE(out.first, 0.3f * gain() * 0.5f);
}

// The shaper sounds the table as it stands when a block begins: also after blocks with the
// shaper off, and for table changes made between blocks of any length.
TEST_F(ProcessTest, TableChangesBetweenBlocksSoundInTheNext) {
    const float x = 0.9f;  // 0.636 after the gain: step 127
    std::vector<float> l(100, x), r(100, -x), outL, outR;
    struct Step { bool shaperOn; std::int32_t entry127; float level; } steps[] = {
        {true, 1, 127.0f / 128}, {false, 64, 0.0f}, {true, 64, 64.0f / 128}, {true, 0, 1.0f},
        {true, 0, 1.0f}, {true, -128, 2.0f}};
    for (const Step& st : steps) {
        effect->setParameter(kShaperSw, st.shaperOn ? 1.0f : 0.0f);
        effect->table[127] = st.entry127;
        process(l, r, outL, outR);
        const float want = st.shaperOn ? st.level * 0.5f : x * gain() * 0.5f;
        for (std::size_t i : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{99}}) {
            EXPECT_EQ(outL[i], want) << "entry " << st.entry127 << " frame " << i;
            EXPECT_EQ(outR[i], -want) << "entry " << st.entry127 << " frame " << i;
        }
    }
}

TEST_F(ProcessTest, WetDryMix) {
    effect->setParameter(kShaperSw, 0.0f);
    effect->setParameter(kPostGain, 1.0f);
    const float x = 0.4f;
    const float processed = x * gain();
    // Only exactly 1.0 leaves out the dry input: just below and above it mix in (1 - w) of it.
    struct Case { float wet; float expected; } cases[] = {
        {1.0f, processed}, {0.0f, x}, {0.25f, processed * 0.25f + x * 0.75f},
        {0.9995f, processed * 0.9995f + x * (1.0f - 0.9995f)},
        {std::nextafter(1.0f, 0.0f), processed * std::nextafter(1.0f, 0.0f) + x * (1.0f - std::nextafter(1.0f, 0.0f))},
        {1.5f, processed * 1.5f + x * -0.5f}};
    for (const Case& c : cases) {
        effect->setParameter(kWetDry, c.wet);
        const auto out = processFrame(x, x);
        EXPECT_EQ(out.first, c.expected) << c.wet;
    }
}

TEST_F(ProcessTest, ClipBeforeTheShaperAndNaNBecomesZero) {
    effect->setParameter(kShaperSw, 0.0f);
    effect->setParameter(kPostGain, 1.0f);
    struct Case { float in, out; } cases[] = {
        {100.0f, 1.0f}, {-100.0f, -1.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        const auto out = processFrame(c.in, c.in);
        EXPECT_EQ(out.first, c.out) << c.in;
    }
}

TEST_F(ProcessTest, NaNInputLeavesTheFiltersWorking) {
    effect->setParameter(kPreFilterType, 1.0f);
    effect->setParameter(kPostFilterType, 0.5f);
    processFrame(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::signaling_NaN());
    for (int i = 0; i < 100; ++i) processFrame(0.5f, 0.5f);
    const auto out = processFrame(0.5f, 0.5f);
    EXPECT_TRUE(std::isfinite(out.first) && std::isfinite(out.second));
    EXPECT_TRUE(std::isfinite(effect->preFilterL.band) && std::isfinite(effect->postFilterR.low));
}

TEST_F(ProcessTest, FilterTypeAboveThreeTicksButPassesUnfiltered) {
    effect->setParameter(kShaperSw, 0.0f);
    effect->setParameter(kPreFilterType, 1.3f);  // response 4, stage on
    const float lowBefore = effect->preFilterL.low;
    const auto out = processFrame(0.4f, 0.4f);
    EXPECT_EQ(out.first, 0.4f * gain() * 0.5f);
    EXPECT_NE(effect->preFilterL.low, lowBefore) << "the filter was ticked";
}

TEST_F(ProcessTest, FilterStagesUseTheirResponse) {
    effect->setParameter(kShaperSw, 0.0f);
    effect->setParameter(kPostGain, 1.0f);
    // A constant input settles to the low-pass output; high-pass and band-pass decay to 0.
    struct Case { float type; float settled; } cases[] = {{1.0f / 3, 0.3f}, {2.0f / 3, 0.0f}, {1.0f, 0.0f}};
    for (const Case& c : cases) {
        effect->setParameter(kPreFilterType, c.type);
        effect->setParameter(kPreCutoff, 0.8f);
        std::pair<float, float> out;
        for (int i = 0; i < 20000; ++i) out = processFrame(0.3f / gain(), 0.3f / gain());
        EXPECT_NEAR(out.first, c.settled, 1e-4) << c.type;
    }
}

TEST_F(ProcessTest, InPlaceBuffersMatchSeparateBuffers) {
    effect->setParameter(kPreFilterType, 0.5f);
    effect->setParameter(kPostFilterType, 0.9f);
    effect->setParameter(kWetDry, 0.6f);
    std::vector<float> l(300), r(300);
    for (int i = 0; i < 300; ++i) {
        l[i] = std::sin(i * 0.05f);
        r[i] = std::cos(i * 0.031f) * 1.2f;
    }
    const std::vector<unsigned char> state = [&] {
        void* d;
        auto n = dispatch(vst::effGetChunk, 0, 0, &d);
        return std::vector<unsigned char>(static_cast<unsigned char*>(d),
                                          static_cast<unsigned char*>(d) + n);
    }();

    ZorblinEdit* twin = static_cast<ZorblinEdit*>(createEffectInstance(&RecordingHost::callback));
    // Both start from the same loaded state, so their filters have seen the same setups.
    std::vector<unsigned char> copy = state;
    twin->setChunk(copy.data(), static_cast<vst::int32>(copy.size()), false);
    copy = state;
    effect->setChunk(copy.data(), static_cast<vst::int32>(copy.size()), false);

    std::vector<float> outL, outR;
    process(l, r, outL, outR);
    std::vector<float> il = l, ir = r;
    float* io[2] = {il.data(), ir.data()};
    twin->processReplacing(io, io, 300);
    EXPECT_EQ(il, outL);
    EXPECT_EQ(ir, outR);
    delete twin;
}

TEST_F(ProcessTest, EmptyBlocksWriteNothing) {
    float in = 0.5f, out = 42.0f;
    float* ins[2] = {&in, &in};
    float* outs[2] = {&out, &out};
    for (vst::int32 frames : {0, -1, -1000}) {
        record->processReplacing(record, ins, outs, frames);
        EXPECT_EQ(out, 42.0f);
    }
    record->process(record, ins, outs, 1);  // the deprecated accumulating entry does nothing
    EXPECT_EQ(out, 42.0f);
    double din = 0.5, dout = 42.0;
    double* dins[2] = {&din, &din};
    double* douts[2] = {&dout, &dout};
    record->processDoubleReplacing(record, dins, douts, 1);
    EXPECT_EQ(dout, 42.0);
}

TEST_F(ProcessTest, DryWeightIsTakenOncePerBlock) {
    effect->setParameter(kShaperSw, 0.0f);
    effect->setParameter(kPostGain, 1.0f);
    effect->setParameter(kWetDry, 0.5f);
    // MIDI cannot reach wet/dry; a parameter change between blocks takes effect at the next.
    std::vector<float> l(4, 0.4f), r(4, 0.4f), outL, outR;
    process(l, r, outL, outR);
    const float processed = 0.4f * gain();
    EXPECT_EQ(outL[3], processed * 0.5f + 0.4f * 0.5f);
    effect->setParameter(kWetDry, 0.0f);
    process(l, r, outL, outR);
    EXPECT_EQ(outL[0], 0.4f);
}

TEST_F(ProcessTest, ProcessingNeverAllocates) {
    effect->setParameter(kPreFilterType, 0.5f);
    effect->setParameter(kPostFilterType, 1.0f);
    effect->setParameter(kWetDry, 0.7f);
    std::vector<float> l(512), r(512), outL(512), outR(512);
    for (int i = 0; i < 512; ++i) l[i] = r[i] = std::sin(i * 0.1f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    allocations = 0;
    countAllocations = true;
    int* volatile probe = new int(1);  // the counter itself works
    delete probe;
    ASSERT_EQ(allocations, 1);
    allocations = 0;
    for (int block = 0; block < 50; ++block) {
        record->processReplacing(record, in, out, 512);
        effect->setParameter(kPreCutoff, block / 50.0f);  // coefficient hand-over included
    }
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace grizzlewick::testing
