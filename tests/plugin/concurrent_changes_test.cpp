// Parameter changes from another thread while the audio thread processes: where they land in
// a block, and that none is lost once the changes stop. (Named *WhileProcessing* so that the
// ThreadSanitizer stage runs them too.)
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/effect_fixture.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

std::vector<float> noise(std::size_t n, std::uint32_t seed, float amplitude) {
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<std::int32_t>(seed)) * (amplitude / 2147483648.0f);
    }
    return v;
}

void processInto(vst::AudioEffect& fx, std::vector<float>& l, std::vector<float>& r,
                 std::vector<float>& outL, std::vector<float>& outR) {
    outL.assign(l.size(), 0.0f);
    outR.assign(r.size(), 0.0f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    fx.processReplacing(in, out, static_cast<vst::int32>(l.size()));
}

// Another thread moves wet/dry from w0 to w1 while one long block runs. A twin with the same
// settings at wet 1 gives the processed signal y, so every output frame must be
// y * w + x * (1 - w0) with w either w0 or w1: the weight follows the change within the block,
// and from then on stays there, while the dry weight keeps the block's start value.
TEST_F(EffectTest, WetDryChangedWhileProcessingIsHeardWithinTheBlockDryWeightIsNot) {
    const float w0 = 0.25f, w1 = 0.75f;
    ZorblinEdit* twin = static_cast<ZorblinEdit*>(createEffectInstance(&RecordingHost::callback));
    ASSERT_NE(twin, nullptr);
    for (vst::AudioEffect* fx : {static_cast<vst::AudioEffect*>(effect), static_cast<vst::AudioEffect*>(twin)}) {
        fx->setParameter(kPreFilterType, 2.0f / 3);
        fx->setParameter(kPostFilterType, 1.0f / 3);
        fx->setParameter(kPostGain, 0.8f);
    }
    twin->setParameter(kWetDry, 1.0f);

    const std::size_t frames = std::size_t{1} << 20;  // tens of milliseconds of work
    bool heardWithin = false;
    for (int attempt = 0; attempt < 20 && !heardWithin; ++attempt) {
        std::vector<float> l = noise(frames, 11 + attempt, 0.9f), r = noise(frames, 97 + attempt, 0.6f);
        std::vector<float> y, yR;
        processInto(*twin, l, r, y, yR);

        effect->setParameter(kWetDry, w0);
        std::vector<float> out(frames), outR(frames);
        float* in[2] = {l.data(), r.data()};
        float* outs[2] = {out.data(), outR.data()};
        std::atomic<bool> started{false};
        std::thread control([&] {
            while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            effect->setParameter(kWetDry, w1);
        });
        started.store(true, std::memory_order_release);
        effect->processReplacing(in, outs, static_cast<vst::int32>(frames));
        control.join();
        // A thread that ran late on a busy machine: the change came before the block began.
        if (floatBits(out[0]) == floatBits(y[0] * w1 + l[0] * (1.0f - w1))) continue;

        const float dry = 1.0f - w0;
        std::size_t firstW1 = frames, lastW0 = 0;
        bool anyW0 = false;
        for (std::size_t i = 0; i < frames; ++i) {
            const float atW0 = y[i] * w0 + l[i] * dry;
            const float atW1 = y[i] * w1 + l[i] * dry;
            const bool isW0 = floatBits(out[i]) == floatBits(atW0);
            const bool isW1 = floatBits(out[i]) == floatBits(atW1);
            ASSERT_TRUE(isW0 || isW1) << "frame " << i << ": neither weight with the block's dry weight " << out[i] << " " << atW0 << " " << atW1 << " y " << y[i] << " x " << l[i];
            if (isW0 && isW1) continue;  // y = 0: both weights give the same
            if (isW1 && firstW1 == frames) firstW1 = i;
            if (isW0) {
                anyW0 = true;
                lastW0 = i;
            }
        }
        if (firstW1 < frames) {
            EXPECT_TRUE(!anyW0 || lastW0 < firstW1) << "the weight went back to the old value";
        }
        heardWithin = anyW0 && firstW1 < frames;
    }
    EXPECT_TRUE(heardWithin) << "no attempt saw the change land inside the block";
    delete twin;
}

// The settings an effect runs with after it has processed one block, filter state aside.
// Two threads ask for the cutoffs' display texts at once, as a host's parameter list and its
// automation lane do, while a third sets the cutoffs (each time through the range mapper) and
// the audio thread processes. Each text is its own value's; the texts write nothing the
// others read, so ThreadSanitizer has nothing to report.
TEST_F(EffectTest, DisplayTextsAskedFromTwoThreadsWhileProcessingAreEachTheirOwn) {
    const vst::int32 indices[2] = {kPreCutoff, kPostCutoff};
    const float values[2] = {0.1f, 0.9166667f};
    std::string expected[2];
    for (int k = 0; k < 2; ++k) {
        effect->setParameter(indices[k], values[k]);
        char text[64] = "";
        dispatch(vst::effGetParamDisplay, indices[k], 0, text);
        expected[k] = text;
    }
    ASSERT_NE(expected[0], expected[1]);

    std::atomic<bool> go{false}, done{false};
    std::atomic<long> wrong[2] = {{0}, {0}}, asked[2] = {{0}, {0}};
    auto reader = [&](int k) {
        while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
        while (!done.load(std::memory_order_relaxed)) {
            char text[64] = "";
            record->dispatcher(record, vst::effGetParamDisplay, indices[k], 0, text, 0.0f);
            if (expected[k] != text) wrong[k].fetch_add(1, std::memory_order_relaxed);
            asked[k].fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread first(reader, 0), second(reader, 1);
    std::thread setter([&] {
        while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
        while (!done.load(std::memory_order_relaxed))
            for (int k = 0; k < 2; ++k) effect->setParameter(indices[k], values[k]);
    });
    go.store(true, std::memory_order_release);
    std::vector<float> l = noise(256, 5, 0.5f), r = noise(256, 6, 0.5f), outL, outR;
    for (int block = 0; block < 2000 || asked[0].load() < 1000 || asked[1].load() < 1000; ++block)
        processInto(*effect, l, r, outL, outR);
    done = true;
    first.join();
    second.join();
    setter.join();
    EXPECT_EQ(wrong[0].load(), 0) << "of " << asked[0].load() << " texts of " << expected[0];
    EXPECT_EQ(wrong[1].load(), 0) << "of " << asked[1].load() << " texts of " << expected[1];
}

struct Settings {
    float coefficients[4][3];  // cutoff, freq, damp of the four filters
    float gainL, gainR;
    float parameters[kNumParams];

    static Settings of(Zorblin& fx) {
        Settings s{};
        const CStateVariableFilter* f[4] = {&fx.preFilterL, &fx.preFilterR, &fx.postFilterL, &fx.postFilterR};
        for (int i = 0; i < 4; ++i) {
            s.coefficients[i][0] = f[i]->cutoff;
            s.coefficients[i][1] = f[i]->freq;
            s.coefficients[i][2] = f[i]->damp;
        }
        s.gainL = fx.gainL;
        s.gainR = fx.gainR;
        for (int i = 0; i < kNumParams; ++i) s.parameters[i] = fx.getParameter(i);
        return s;
    }
    bool operator==(const Settings& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// Final values the storms end on, in the order they are set.
const float kFinals[][kNumParams] = {
    {0.4f, 0.3f, 0.7f, 1.0f, 0.6f, 2.0f / 3, 0.2f, 1.0f / 3, 0.9f},
    {0.6f, 0.8f, 0.3f, 1.0f, 0.9f, 1.0f, 0.75f, 2.0f / 3, 0.1f},
    {0.5f, 0.5f, 0.5f, 0.0f, 0.4f, 1.0f / 3, 0.45f, 1.0f, 0.55f},
    {0.2f, 0.1f, 0.9f, 1.0f, 0.2f, 2.0f / 3, 0.95f, 2.0f / 3, 0.05f},
};
constexpr int kFinalCount = sizeof kFinals / sizeof kFinals[0];

void setAll(vst::AudioEffect& fx, const float* values) {
    for (vst::int32 i = 0; i < kNumParams; ++i) fx.setParameter(i, values[i]);
}

// A control thread changes parameters in storms; each storm ends on one of a few final sets of
// values, and then the control thread waits. The next block the audio thread processes must
// run with exactly those values (compared with a fresh effect given them), whatever the storm
// left in flight. At the end, with the filter state copied over, the two sound alike to the bit.
TEST_F(EffectTest, NoUpdateIsLostWhileProcessing) {
    Settings expected[kFinalCount];
    for (int k = 0; k < kFinalCount; ++k) {
        Zorblin fresh(&RecordingHost::callback);
        setAll(fresh, kFinals[k]);
        std::vector<float> l(1, 0.25f), r(1, -0.25f), outL, outR;
        processInto(fresh, l, r, outL, outR);
        expected[k] = Settings::of(fresh);
    }

    constexpr int kStorms = 2000;
    std::atomic<int> stopped{0}, seen{0};
    std::thread control([&] {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> index(0, kNumParams - 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int storm = 1; storm <= kStorms; ++storm) {
            for (int i = 0; i < 24; ++i) effect->setParameter(index(rng), value(rng));
            setAll(*effect, kFinals[storm % kFinalCount]);
            stopped.store(storm, std::memory_order_release);
            while (seen.load(std::memory_order_acquire) != storm) std::this_thread::yield();
        }
    });

    std::vector<float> l = noise(8, 3, 0.5f), r = noise(8, 4, 0.5f), outL, outR;
    int lost = 0, firstLost = 0;
    for (int done = 0; done < kStorms;) {
        processInto(*effect, l, r, outL, outR);
        const int storm = stopped.load(std::memory_order_acquire);
        if (storm == done) continue;
        processInto(*effect, l, r, outL, outR);  // the first block after the storm stopped
        if (!(Settings::of(*effect) == expected[storm % kFinalCount])) {
            if (lost++ == 0) firstLost = storm;
        }
        done = storm;
        seen.store(storm, std::memory_order_release);
    }
    control.join();
    EXPECT_EQ(lost, 0) << "storms whose last values did not arrive, the first: " << firstLost;

    Zorblin fresh(&RecordingHost::callback);
    setAll(fresh, kFinals[kStorms % kFinalCount]);
    processInto(fresh, l, r, outL, outR);
    CStateVariableFilter* from[4] = {&effect->preFilterL, &effect->preFilterR, &effect->postFilterL, &effect->postFilterR};
    CStateVariableFilter* to[4] = {&fresh.preFilterL, &fresh.preFilterR, &fresh.postFilterL, &fresh.postFilterR};
    for (int i = 0; i < 4; ++i) {
        to[i]->low = from[i]->low;
        to[i]->band = from[i]->band;
        to[i]->high = from[i]->high;
    }
    std::vector<float> a = noise(300, 8, 0.7f), b = noise(300, 9, 0.7f), freshL, freshR;
    processInto(*effect, a, b, outL, outR);
    processInto(fresh, a, b, freshL, freshR);
    EXPECT_EQ(outL, freshL);
    EXPECT_EQ(outR, freshR);
}

}  // namespace
}  // namespace grizzlewick::testing
