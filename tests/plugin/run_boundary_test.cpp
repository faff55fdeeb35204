// Settings that change at the start of a run inside a long block, where another thread's
// changes land, against the straightforward chain given the same settings at the same frames,
// to the bit: every pair of switch combinations (pre-filter, post-filter, shaper on, wet weight
// exactly 1) one after the other inside a block, with new filter types, coefficients, gains and
// wet weights along the way; loud, quiet, tiny and silent passages; in place and not.
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/chain_mirror.h"
#include "tests/support/effect_fixture.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

// One run's switches, as bits of a combination 0 … 15.
constexpr unsigned kPreBit = 1, kPostBit = 2, kShaperBit = 4, kWetOneBit = 8;
constexpr unsigned kCombinations = 16;

// Filter type values of a stage that is on: low, band, high, a type above 3 and one below 0
// (both tick the filters and pass the signal unfiltered).
constexpr float kOnTypes[] = {1.0f / 3, 2.0f / 3, 1.0f, 1.4f, -0.5f};
constexpr float kShaperOff[] = {0.0f, 0.999f};
constexpr float kWetWeights[] = {0.5f, 0.25f, 0.0f, 0.9995f, 1.25f, 0.7f};
// Block lengths, cycled: long ones, and ones that end in a part of a run or of a group.
constexpr int kBlockLengths[] = {4096, 1000, 777, 2048, 513, 3001, 130, 1500, 259};

class RunBoundaries : public EffectTest {
protected:
    // Every ordered pair of combinations, one after the other: each pair is a change at the
    // start of some run inside a block.
    static std::vector<unsigned> schedule() {
        std::vector<unsigned> s;
        for (unsigned a = 0; a < kCombinations; ++a) {
            for (unsigned b = 0; b < kCombinations; ++b) {
                s.push_back(a);
                s.push_back(b);
            }
        }
        return s;
    }

    template <std::size_t N>
    float pick(const float (&values)[N]) {
        return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
    }
    bool oneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng) == 0; }

    // A change for the effect and the same for the chain, if it is one.
    void set(vst::int32 index, float value) {
        if (floatBits(effect->getParameter(index)) != floatBits(value)) setBoth(*effect, chain, index, value);
    }

    void enter(unsigned combination) {
        set(kPreFilterType, combination & kPreBit ? pick(kOnTypes) : 0.0f);
        set(kPostFilterType, combination & kPostBit ? pick(kOnTypes) : 0.0f);
        set(kShaperSw, combination & kShaperBit ? 1.0f : pick(kShaperOff));
        set(kWetDry, combination & kWetOneBit ? 1.0f : pick(kWetWeights));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        if (oneIn(3)) set(kPreCutoff, unit(rng));
        if (oneIn(3)) set(kPostCutoff, unit(rng));
        if (oneIn(4)) set(kPreGain, 0.2f + unit(rng));
        if (oneIn(4)) set(kPrePan, unit(rng));
        if (oneIn(4)) set(kPostGain, unit(rng));
    }

    static void atRunStart(void* self, int frame) { static_cast<RunBoundaries*>(self)->runStart(frame); }

    // The chain catches up to the run's first frame, then both take the run's changes; the
    // first run of a block goes on with the settings the block before ended with.
    void runStart(int frame) {
        chainUpTo(frame);
        if (frame > 0 && next < combinations.size()) enter(combinations[next++]);
    }

    void chainUpTo(int frame) {
        const float* in[2] = {inL.data() + done, inR.data() + done};
        float* out[2] = {wantL.data() + done, wantR.data() + done};
        chain.process(in, out, frame - done, blockDry);
        done = frame;
    }

    // The input of block b: loud with NaN, infinities and tiny values among it; quiet; tiny and
    // subnormal; or silence that turns loud near its end.
    void fill(int b, int n) {
        std::uniform_real_distribution<float> level(-1.0f, 1.0f);
        inL.resize(n);
        inR.resize(n);
        for (int i = 0; i < n; ++i) {
            for (float* x : {&inL[i], &inR[i]}) {
                switch (b % 4) {
                    case 0: {
                        const int kind = std::uniform_int_distribution<int>(0, 49)(rng);
                        *x = kind == 0   ? std::numeric_limits<float>::quiet_NaN()
                             : kind == 1 ? std::numeric_limits<float>::infinity()
                             : kind == 2 ? 1e-20f * level(rng)
                             : kind == 3 ? 0.0f
                                         : 0.5f * level(rng);
                        break;
                    }
                    case 1: *x = 0.01f * level(rng); break;
                    case 2: *x = i % 5 == 0 ? 1e-40f : i % 7 == 0 ? 0.0f : 1e-20f * level(rng); break;
                    default: *x = i < n - n / 8 ? 0.0f : 0.8f * level(rng); break;
                }
            }
        }
    }

    // Block b through the effect (in place on odd blocks) and the chain, compared to the bit.
    void compareBlock(int b, int n) {
        fill(b, n);
        wantL.assign(n, 0.0f);
        wantR.assign(n, 0.0f);
        done = 0;
        blockDry = 1.0f - effect->wetDry;
        std::vector<float> gotL = inL, gotR = inR, copyL = inL, copyR = inR;
        float* io[2] = {gotL.data(), gotR.data()};
        float* in[2] = {copyL.data(), copyR.data()};
        record->processReplacing(record, b % 2 ? io : in, io, n);
        chainUpTo(n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(floatBits(gotL[i]), floatBits(wantL[i])) << "block " << b << " (" << n << " frames), frame " << i;
            ASSERT_EQ(floatBits(gotR[i]), floatBits(wantR[i])) << "block " << b << " (" << n << " frames), frame " << i;
        }
        ASSERT_EQ(effect->shaperStepL, chain.stepL) << "block " << b;
        ASSERT_EQ(effect->shaperStepR, chain.stepR) << "block " << b;
    }

    std::mt19937 rng{29};
    StraightforwardChain chain;
    std::vector<unsigned> combinations = schedule();
    std::size_t next = 0;  // the next combination to enter
    std::vector<float> inL, inR, wantL, wantR;
    int done = 0;          // frames of the block the chain has processed
    float blockDry = 0.0f;
};

TEST_F(RunBoundaries, SameBitsAsTheStraightforwardChainWhateverChangesAtARunStart) {
    std::uniform_int_distribution<std::int32_t> entry(-40, 170);
    for (int i = 0; i < kTableSize; ++i) effect->table[i] = entry(rng);
    // A first block takes the coefficients; from here on the chain mirrors the effect.
    std::vector<float> l(1, 0.0f), r(1, 0.0f), outL, outR;
    process(l, r, outL, outR);
    chain = straightforwardChainOf(*effect);
    effect->runStartHook = atRunStart;
    effect->runStartContext = this;

    for (int b = 0; next < combinations.size(); ++b)
        ASSERT_NO_FATAL_FAILURE(compareBlock(b, kBlockLengths[b % std::size(kBlockLengths)]));

    expectSameFilterStates(*effect, chain);
}

}  // namespace
}  // namespace grizzlewick::testing
