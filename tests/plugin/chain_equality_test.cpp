// The audio path against the straightforward chain, to the bit: every configuration of stages,
// random tables, NaN, infinities, tiny and denormal inputs, long silences (on both sides or on
// one) in which the filter states decay into their guards, blocks of every length (in place or not) and parameter changes
// between blocks. Also: the same input gives the same output however it is cut into blocks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/chain_mirror.h"
#include "tests/support/effect_fixture.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Config {
    const char* name;
    float values[kNumParams];  // in index order
};

void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

// Index order: pre gain, pan, post gain, shaper, wet, pre type, pre cutoff, post type, post cutoff.
const Config kConfigs[] = {
    {"Defaults", {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f}},
    {"EverythingOn", {0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 2.0f / 3, 0.5f, 2.0f / 3, 0.5f}},
    {"PreLowOnly", {0.7f, 0.3f, 0.8f, 1.0f, 1.0f, 1.0f / 3, 0.2f, 0.0f, 0.5f}},
    {"PostHighOnly", {0.5f, 0.6f, 0.5f, 1.0f, 0.25f, 0.0f, 0.5f, 1.0f, 0.7f}},
    {"FiltersWithoutShaper", {0.9f, 0.5f, 0.6f, 0.0f, 0.75f, 1.0f, 0.9f, 1.0f / 3, 0.1f}},
    {"LowestAndHighestCutoffs", {1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 2.0f / 3, 0.0f, 2.0f / 3, 1.0f}},
    {"ResponsesOutsideTheSwitch", {0.5f, 0.5f, 0.5f, 1.0f, 1.5f, 1.3f, 0.5f, -0.5f, 0.4f}},
    {"WetJustBelowOne", {0.6f, 0.4f, 0.7f, 1.0f, 0.9995f, 1.0f, 0.3f, 1.0f / 3, 0.6f}},
    {"DryOnly", {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 2.0f / 3, 0.5f, 1.0f, 0.5f}},
    {"NoStageWetAboveOne", {0.5f, 0.5f, 0.5f, 0.0f, 1.25f, 0.0f, 0.5f, 0.0f, 0.5f}},
};

class ChainEquality : public EffectTest, public ::testing::WithParamInterface<Config> {
protected:
    // Sets a parameter on the effect and the same on the chain.
    void set(vst::int32 index, float value) { setBoth(*effect, chain, index, value); }

    float sample() {
        std::uniform_int_distribution<int> kind(0, 39);
        std::uniform_real_distribution<float> level(-1.0f, 1.0f);
        switch (kind(rng)) {
            case 0: return kNaN;
            case 1: return -kInf;
            case 2: return kInf;
            case 3: return 1e-20f * level(rng);  // tiny, around the filters' guards
            case 4: return 1e-40f;                // denormal
            case 5: return -0.0f;
            case 6: return 0.0f;
            case 7: return 30.0f * level(rng);    // far beyond the clip
            default: return amplitude * level(rng);
        }
    }

    // Every run length, several runs, and more than a host's usual block, in random order.
    std::vector<int> blockLengths() {
        std::vector<int> lengths;
        for (int n = 1; n <= 130; ++n) lengths.push_back(n);
        for (int n : {255, 256, 257, 511, 512, 513, 1000, 4096}) lengths.push_back(n);
        std::shuffle(lengths.begin(), lengths.end(), rng);
        return lengths;
    }

    // One block through the effect (in place on even blocks) and through the chain, compared.
    void compareBlock(int block, int n) {
        // Now and then a long silence, in which the filter states decay towards their guards;
        // or a long one on one side only, as a mono source fed to one input leaves the other,
        // so that quiet states tick beside loud ones.
        const bool silence = block % 25 == 0;
        const bool silentLeft = block % 25 == 8, silentRight = block % 25 == 16;
        if (silence || silentLeft || silentRight) n = 30000;
        amplitude = block % 3 == 0 ? 0.01f : block % 3 == 1 ? 0.5f : 2.0f;
        std::vector<float> inL(n), inR(n);
        for (int i = 0; i < n; ++i) {
            inL[i] = silence || silentLeft ? 0.0f : sample();
            inR[i] = silence || silentRight ? 0.0f : (i % 7 == 0 ? 0.0f : sample());
        }
        std::vector<float> wantL(n), wantR(n);
        const float* in[2] = {inL.data(), inR.data()};
        float* want[2] = {wantL.data(), wantR.data()};
        chain.process(in, want, n);

        std::vector<float> gotL = inL, gotR = inR;
        if (block % 2 == 0) {
            float* io[2] = {gotL.data(), gotR.data()};
            record->processReplacing(record, io, io, n);
        } else {
            process(inL, inR, gotL, gotR);
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(floatBits(gotL[i]), floatBits(wantL[i])) << "block " << block << " (" << n << " frames), frame " << i;
            ASSERT_EQ(floatBits(gotR[i]), floatBits(wantR[i])) << "block " << block << " (" << n << " frames), frame " << i;
        }
        ASSERT_EQ(effect->shaperStepL, chain.stepL) << "block " << block;
        ASSERT_EQ(effect->shaperStepR, chain.stepR) << "block " << block;
    }

    // Between blocks: a parameter or a table entry changes.
    void changeSomething() {
        const vst::int32 changes[] = {kPreGain, kPrePan, kPostGain, kWetDry, kPreCutoff, kPostCutoff, kTableValue};
        std::uniform_int_distribution<int> pickChange(0, 6);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_int_distribution<int> entry(-200, 300);
        const vst::int32 index = changes[pickChange(rng)];
        if (index == kTableValue) {
            set(kTableIndex, static_cast<float>(entry(rng) % 128));
            set(kTableValue, static_cast<float>(entry(rng)));
        } else {
            set(index, index == kWetDry ? 0.25f + unit(rng) : unit(rng));
        }
    }

    std::mt19937 rng{17};
    float amplitude = 0.5f;
    StraightforwardChain chain;
};

TEST_P(ChainEquality, SameBitsAsTheStraightforwardChain) {
    for (vst::int32 i = 0; i < kNumParams; ++i) effect->setParameter(i, GetParam().values[i]);
    // A first block takes the coefficients; from here on the chain mirrors the effect.
    std::vector<float> l(1, 0.0f), r(1, 0.0f), outL, outR;
    process(l, r, outL, outR);
    chain = straightforwardChainOf(*effect);

    int block = 0;
    for (int n : blockLengths()) {
        ++block;
        ASSERT_NO_FATAL_FAILURE(compareBlock(block, n));
        if (block % 4 == 0) changeSomething();
    }
    expectSameFilterStates(*effect, chain);
}

INSTANTIATE_TEST_SUITE_P(Configs, ChainEquality, ::testing::ValuesIn(kConfigs),
                         [](const ::testing::TestParamInfo<Config>& info) { return info.param.name; });

// One input, cut into blocks in different ways: the outputs are the same to the bit.
TEST_F(EffectTest, OutputDoesNotDependOnTheBlockLength) {
    const int frames = 6000;
    std::vector<float> l(frames), r(frames);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
        l[i] = level(rng);
        r[i] = i % 500 < 250 ? 0.0f : level(rng);
    }
    const std::vector<unsigned char> state = [&] {
        effect->setParameter(kPreFilterType, 2.0f / 3);
        effect->setParameter(kPostFilterType, 1.0f);
        effect->setParameter(kWetDry, 0.6f);
        void* d;
        const auto n = dispatch(vst::effGetChunk, 0, 0, &d);
        return std::vector<unsigned char>(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
    }();
    std::vector<float> first;
    for (int block : {1, 3, 63, 64, 65, 100, 512, 6000}) {
        ZorblinEdit* fx = static_cast<ZorblinEdit*>(createEffectInstance(&RecordingHost::callback));
        std::vector<unsigned char> copy = state;
        fx->setChunk(copy.data(), static_cast<vst::int32>(copy.size()), false);
        std::vector<float> outL(frames), outR(frames);
        for (int start = 0; start < frames; start += block) {
            const int n = std::min(block, frames - start);
            float* in[2] = {l.data() + start, r.data() + start};
            float* out[2] = {outL.data() + start, outR.data() + start};
            fx->processReplacing(in, out, n);
        }
        delete fx;
        outL.insert(outL.end(), outR.begin(), outR.end());
        if (first.empty()) {
            first = outL;
        } else {
            ASSERT_EQ(outL.size(), first.size());
            for (std::size_t i = 0; i < first.size(); ++i)
                ASSERT_EQ(floatBits(outL[i]), floatBits(first[i])) << "blocks of " << block << ", sample " << i;
        }
    }
}

}  // namespace
}  // namespace grizzlewick::testing
