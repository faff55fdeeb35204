// The LV2 plug-in in-process, through its descriptor as a host drives it: it must sound like
// the VST 2.4 module whatever the blocks, hand the effect exactly the controls that changed,
// save the VST 2.4 module's block, reject what it cannot read, and survive careless hosts.
#include <gtest/gtest.h>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <atomic>
#include <random>
#include <thread>

#include "plugin/state_chunk.h"
#include "plugin/zorblin.h"
#include "tests/lv2/lv2_test_host.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/effect_fixture.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

using lv2::controlPort;

// Every stage switched on, at values that are not the defaults.
const float kBusyControls[kNumParams] = {0.8f, 0.3f, 0.7f, 1.0f, 0.6f, 2 / 3.0f, 0.7f, 1 / 3.0f, 0.8f};

// The seed fixes the sequence, so a failing frame comes back on the next run. At scale 1 the
// samples reach past full scale, to 1.5 either way; at 0.2 they stay within 0.3.
std::vector<float> noise(std::size_t frames, unsigned seed, float scale) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(-1.5f, 1.5f);
    std::vector<float> v(frames);
    for (float& s : v) s = level(random) * scale;
    return v;
}

// Compares representations, not values: +0 and -0 differ here though == calls them equal, and a
// NaN matches itself though == says it does not.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Puts an LV2 instance beside the VST 2.4 effect that EffectTest sets up, so a test can drive both
// with the same input. The tests reach the VST side through record, dispatch and process, and the
// LV2 side through instance.
class Lv2PluginTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // LV2 expects the feature array to end in a null pointer. The entries point into map and
        // log, which are declared before instance and so outlive it.
        features = {&map.asFeature, &log.asFeature, nullptr};
        instance = std::make_unique<Lv2Instance>(features.data());
        ASSERT_NE(instance->handle, nullptr);
        // Only the control ports are connected here. A test that wants sound has to call
        // connectAudio itself.
        instance->connectControls();
    }
    void TearDown() override {
        instance.reset();
        EffectTest::TearDown();
    }

    // The VST 2.4 instance's block, as this host would store it.
    StateStore vstState() {
        void* block = nullptr;
        // The effect hands back a pointer to its own block and returns the size; the bytes are
        // copied into the store below, so later changes to the effect do not reach them.
        const auto size = dispatch(vst::effGetChunk, 0, 0, &block);
        StateStore store;
        const auto* bytes = static_cast<const unsigned char*>(block);
        // The key comes from the same map the plug-in was given, so both sides get the same number
        // for the state URI. The property is put in directly, which leaves the store's call
        // counter at 0.
        store.properties[map.map(lv2::kStateUri)] = {
            std::vector<unsigned char>(bytes, bytes + size), map.map(LV2_ATOM__Chunk), LV2_STATE_IS_POD};
        return store;
    }
    // The [] lookup adds an empty property when the key is absent, so a save that stored nothing
    // under it shows up as a block of size 0 and not as an exception.
    std::vector<unsigned char>& savedBlock(StateStore& store) { return store.properties[map.map(lv2::kStateUri)].value; }

    UridMap map;
    RecordingLog log;
    std::vector<const LV2_Feature*> features;
    std::unique_ptr<Lv2Instance> instance;
};

TEST_F(Lv2PluginTest, SoundsBitForBitLikeTheVstModuleWhateverTheBlocks) {
    for (int i = 0; i < kNumParams; ++i) {
        record->setParameter(record, i, kBusyControls[i]);
        instance->controls[i] = kBusyControls[i];
    }
    for (int i = 0; i < kTableSize; ++i) {  // a table that is not the staircase, through the state
        // The index goes first, because the value is written to the entry the index selects. The
        // values run from -10 to 139 at most: entry 0 gets -10, entry 1 gets 27, entry 5 gets 185
        // % 150 - 10 = 25.
        record->setParameter(record, kTableIndex, static_cast<float>(i));
        record->setParameter(record, kTableValue, static_cast<float>((i * 37) % 150 - 10));
    }
    StateStore table = vstState();
    ASSERT_EQ(instance->restore(table), LV2_STATE_SUCCESS);

    std::vector<float> left = noise(6000, 1, 1.0f), right = noise(6000, 2, 0.2f);
    std::vector<float> vstL, vstR;
    {
        // The VST side works on copies, so left and right still hold the raw noise when the LV2
        // side reads them.
        std::vector<float> l = left, r = right;
        process(l, r, vstL, vstR);
    }
    // Blocks of every length, 0 among them; in place for odd blocks, separate buffers else.
    std::vector<float> outL(left.size()), outR(left.size()), inL = left, inR = right;
    std::mt19937 random(5);
    std::size_t done = 0;
    for (int block = 0; done < left.size(); ++block) {
        // The draw is cut to what is left: with 5500 frames done, a draw of 900 becomes 500. A
        // draw of 0 leaves done where it is, and the loop simply goes on to the next block.
        const std::size_t n = std::min<std::size_t>(std::uniform_int_distribution<int>(0, 900)(random), left.size() - done);
        if (block % 2) {
            // Input and output share memory here, so the run overwrites inL and inR. Blocks do not
            // overlap, so the frames after this one are still untouched noise.
            instance->connectAudio(&inL[done], &inR[done], &inL[done], &inR[done]);
        } else {
            instance->connectAudio(&left[done], &right[done], &outL[done], &outR[done]);
        }
        instance->run(static_cast<std::uint32_t>(n));
        // The in-place results are moved to outL and outR, so that one pair of arrays holds the
        // whole output for the comparison.
        if (block % 2) {
            std::copy_n(&inL[done], n, &outL[done]);
            std::copy_n(&inR[done], n, &outR[done]);
        }
        done += n;
    }
    // The assertions stop at the first frame that differs, which is the useful one: filters carry
    // an error on into the frames after it.
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_TRUE(sameBits(outL[i], vstL[i])) << "left frame " << i << ": " << outL[i] << " vs " << vstL[i];
        ASSERT_TRUE(sameBits(outR[i], vstR[i])) << "right frame " << i << ": " << outR[i] << " vs " << vstR[i];
    }
}

TEST_F(Lv2PluginTest, HandsTheEffectOnlyTheControlsThatChanged) {
    lv2::PluginInstance& plugin = instance->plugin();
    // A restored block sets the effect; the host's controls, unchanged, do not undo it.
    record->setParameter(record, kPreGain, 0.8f);
    record->setParameter(record, kPreFilterType, 1.0f);
    StateStore state = vstState();
    ASSERT_EQ(instance->restore(state), LV2_STATE_SUCCESS);
    // The controls still hold their defaults while the effect holds 0.8 and 1. A run that compared
    // the controls with the effect's present values, and not with the controls it saw before,
    // would write the defaults back here.
    instance->run(0);
    EXPECT_EQ(plugin.effect().getParameter(kPreGain), 0.8f);
    EXPECT_EQ(plugin.effect().getParameter(kPreFilterType), 1.0f);
    // A control the host moves goes to the effect at the next run, also with no frames.
    instance->controls[kPreGain] = 0.25f;
    instance->run(0);
    EXPECT_EQ(plugin.effect().getParameter(kPreGain), 0.25f);
    // The filter type's control still differs from what the effect holds, yet it stays: moving one
    // control must not push the others along.
    EXPECT_EQ(plugin.effect().getParameter(kPreFilterType), 1.0f);
    // Moved and moved back: both are changes.
    instance->controls[kPreFilterType] = 1 / 3.0f;
    instance->run(16);
    EXPECT_EQ(plugin.effect().getParameter(kPreFilterType), 1 / 3.0f);
    // Measured against the 1/3 of the run before, 0 is a change again, whatever the restored block
    // had set earlier.
    instance->controls[kPreFilterType] = 0.0f;
    instance->run(16);
    EXPECT_EQ(plugin.effect().getParameter(kPreFilterType), 0.0f);
}

// A change is a change of the control's bits: a signed zero or a NaN's payload is one, the
// same NaN again is not. What the effect holds shows it: between the two runs it is set to a
// marker behind the host's back, which only an applied change replaces.
TEST_F(Lv2PluginTest, AChangeIsAChangeOfTheBits) {
    // The values are given as bit patterns, since a literal could not tell one NaN payload from
    // another. The flag says whether the second value must reach the effect.
    struct Case {
        const char* what;
        std::uint32_t from, to;
        bool applied;
    } cases[] = {
        {"+0 to -0", 0x00000000u, 0x80000000u, true},
        {"-0 to +0", 0x80000000u, 0x00000000u, true},
        {"the same NaN again", 0x7FC00001u, 0x7FC00001u, false},
        {"a NaN with another payload", 0x7FC00001u, 0x7FC00002u, true},
        {"a number to a NaN", 0x3F000000u, 0x7FC00001u, true},
        {"the same number again", 0x3F000000u, 0x3F000000u, false},
    };
    const float marker = 0.125f;
    lv2::PluginInstance& plugin = instance->plugin();
    for (const Case& c : cases) {
        // Without this step a row could start on the value the last one ended with. After "the
        // same NaN again" the control holds 0x7FC00001 and the effect the marker; the next row
        // begins with that same pattern, nothing would be handed over, and the check of the first
        // value would fail.
        instance->controls[kPreGain] = 0.75f;  // none of the rows' values: `from` is a change
        instance->run(0);
        instance->controls[kPreGain] = floatOf(c.from);
        instance->run(0);
        ASSERT_EQ(floatBits(plugin.effect().getParameter(kPreGain)), c.from) << c.what << ": the first value";
        // Goes straight to the effect, so the plug-in's memory of the last control value stays at
        // the first value.
        plugin.effect().setParameter(kPreGain, marker);
        instance->controls[kPreGain] = floatOf(c.to);
        instance->run(0);
        // Compared as bits, because a NaN equals nothing as a float and the two zeros equal each
        // other.
        EXPECT_EQ(floatBits(plugin.effect().getParameter(kPreGain)), c.applied ? c.to : floatBits(marker)) << c.what;
    }
}

// The values a host's choice or toggle writes select each filter response and switch the shaper.
TEST_F(Lv2PluginTest, StepValuesSelectWhatTheyMean) {
    struct Case {
        vst::int32 parameter;
        std::vector<const char*> texts;
    };
    for (const Case& c : {Case{kPostFilterType, {" off", " LOWPASS", "BANDPASS", " HIPASS"}},
                          Case{kPreFilterType, {" off", " LOWPASS", "BANDPASS", " HIPASS"}},
                          Case{kShaperSw, {"off", "on"}}}) {
        // The number of texts is the number of steps: 0 to 3 for the filters, 0 and 1 for the
        // shaper.
        for (int step = 0; step < static_cast<int>(c.texts.size()); ++step) {
            instance->controls[c.parameter] = lv2::stepValue(c.parameter, step);
            // The zero-length run hands the control over; until then the effect would still
            // display the previous step.
            instance->run(0);
            char text[kParameterTextSize];
            instance->plugin().effect().parameterDisplay(c.parameter, text);
            EXPECT_STREQ(text, c.texts[step]) << "parameter " << c.parameter << ", step " << step;
        }
    }
    EXPECT_EQ(lv2::stepValue(kShaperSw, 1), 1.0f) << "the shaper runs only at exactly 1";
}

TEST_F(Lv2PluginTest, SkipsProcessingWithoutEveryAudioBuffer) {
    // The outputs start at 9, so any write to them, silence included, shows in the check at the
    // end.
    std::vector<float> in(64, 0.5f), out(64, 9.0f);
    instance->controls[kWetDry] = 0.25f;
    instance->run(64);  // nothing connected but the controls
    EXPECT_EQ(instance->plugin().effect().getParameter(kWetDry), 0.25f) << "the controls still apply";
    // One missing buffer at a time: first the right input, then the right output. In the second
    // case the left output is valid and must still be left alone.
    instance->connectAudio(in.data(), nullptr, out.data(), out.data());
    instance->run(64);
    instance->connectAudio(in.data(), in.data(), out.data(), nullptr);
    instance->run(64);
    for (float s : out) ASSERT_EQ(s, 9.0f);

    Lv2Instance bare(nullptr);  // no features, nothing connected at all
    ASSERT_NE(bare.handle, nullptr);
    // Here the control ports have no memory behind them either, so the run must not read through
    // them. Getting past this line is the whole check.
    bare.run(128);
}

TEST_F(Lv2PluginTest, RunNeverAllocates) {
    std::vector<float> l = noise(512, 3, 1.0f), r = noise(512, 4, 1.0f);
    instance->connectAudio(l.data(), r.data(), l.data(), r.data());
    // This run is made before the counter is switched on, so one-time work in it is not held
    // against the plug-in.
    instance->run(512);  // whatever the first run prepares
    allocations = 0;
    countAllocations = true;
    for (int block = 0; block < 50; ++block) {
        // The cutoff climbs by 0.02 a block, from 0 to 0.98, so there is a changed control to deal
        // with in block after block.
        instance->controls[kPreCutoff] = block / 50.0f;  // coefficient hand-over included
        // Steps through 0, 1/3, 2/3 and 1, the four filter types, so switching between them is
        // covered too.
        instance->controls[kPreFilterType] = (block % 4) / 3.0f;
        // Lengths go from 0 to 490 frames and so stay inside the 512-frame buffers.
        instance->run(static_cast<std::uint32_t>(block * 10));
    }
    // Switched off before the check, so that nothing the test framework allocates is counted.
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
}

TEST_F(Lv2PluginTest, SavesTheVstModulesBlockAsOneChunk) {
    for (int i = 0; i < kNumParams; ++i) {
        record->setParameter(record, i, kBusyControls[i]);
        instance->controls[i] = kBusyControls[i];
    }
    // Hands the controls to the effect without making sound; without it the save would still hold
    // the old settings.
    instance->run(0);
    StateStore saved;
    ASSERT_EQ(instance->save(saved), LV2_STATE_SUCCESS);
    // Counts calls, not properties: a second store under the same key would overwrite the first
    // and leave no other trace.
    ASSERT_EQ(saved.stores, 1);
    const auto& property = saved.properties.at(map.map(lv2::kStateUri));
    EXPECT_EQ(property.type, map.map(LV2_ATOM__Chunk));
    EXPECT_EQ(property.flags, static_cast<std::uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    StateStore vst = vstState();
    // Only the bytes are compared with the VST block. The flags differ, since vstState marks its
    // property as POD alone.
    EXPECT_EQ(property.value, savedBlock(vst));
    EXPECT_EQ(property.value.size(), static_cast<std::size_t>(kStateChunkSize));
}

// What a restore does with each kind of property, on an instance away from its defaults: what
// it cannot read it refuses, and the settings stay as they were.
TEST_F(Lv2PluginTest, RestoreRefusesWhatItCannotRead) {
    record->setParameter(record, kPreGain, 0.6f);
    StateStore good = vstState();
    const std::vector<unsigned char> block = savedBlock(good);
    // The current block cut short and stamped 1.02. It still has to bring back the pre-gain and
    // the table, which the checks below look at.
    std::vector<unsigned char> older(block.begin(), block.begin() + state::bytesFor(state::kWetDryWord));
    state::putFloat(older.data(), state::kVersionWord, 1.02f);
    std::vector<unsigned char> badVersion = block;
    // Length and contents stay those of the good block, so only the version can be the reason for
    // refusing it.
    state::putFloat(badVersion.data(), state::kVersionWord, 2.0f);
    const LV2_URID key = map.map(lv2::kStateUri), chunk = map.map(LV2_ATOM__Chunk);
    const LV2_URID text = map.map(LV2_ATOM__String);
    enum class After { untouched, restored };
    struct Case {
        const char* what;
        bool present;
        std::vector<unsigned char> value;
        LV2_URID type;
        LV2_State_Status status;
        After after;
    };
    const Case cases[] = {
        {"the whole block", true, block, chunk, LV2_STATE_SUCCESS, After::restored},
        {"an older, shorter block", true, older, chunk, LV2_STATE_SUCCESS, After::restored},
        {"no property", false, {}, chunk, LV2_STATE_ERR_NO_PROPERTY, After::untouched},
        {"a short block", true, std::vector<unsigned char>(block.begin(), block.begin() + 12), chunk,
         LV2_STATE_ERR_UNKNOWN, After::untouched},
        {"a foreign type", true, block, text, LV2_STATE_ERR_BAD_TYPE, After::untouched},
        {"a bad version", true, badVersion, chunk, LV2_STATE_ERR_UNKNOWN, After::untouched},
    };
    for (const Case& c : cases) {
        // A fresh instance for each row, so nothing a row restores can make the next one pass.
        Lv2Instance target(features.data());
        EmbeddedEffect& effect = target.plugin().effect();
        // Both settings are chosen to differ from the block's: 0.9 against its 0.6, and 44 in
        // table entry 3 against the staircase's kTableSize - 3. Either outcome can therefore be
        // told from the other.
        effect.setParameter(kPreGain, 0.9f);
        effect.setParameter(kTableIndex, 3);
        effect.setParameter(kTableValue, 44);
        StateStore store;
        if (c.present) store.properties[key] = {c.value, c.type, LV2_STATE_IS_POD};
        EXPECT_EQ(target.restore(store), c.status) << c.what;
        const float expected = c.after == After::untouched ? 0.9f : 0.6f;
        EXPECT_EQ(effect.getParameter(kPreGain), expected) << c.what;
        // Selects entry 3 again, so the read does not depend on where the restore left the index.
        effect.setParameter(kTableIndex, 3);
        const float entry = c.after == After::restored ? static_cast<float>(kTableSize - 3) : 44.0f;
        EXPECT_EQ(effect.getParameter(kTableValue), entry) << c.what << ": a rejected block leaves the table";
    }
}

TEST_F(Lv2PluginTest, WithoutAUridMapThereIsNoStateButItRuns) {
    Lv2Instance bare(nullptr);
    // The store holds a good block, so the refusal to restore can only come from the missing map.
    StateStore store = vstState();
    EXPECT_EQ(bare.save(store), LV2_STATE_ERR_NO_FEATURE);
    EXPECT_EQ(bare.restore(store), LV2_STATE_ERR_NO_FEATURE);
    std::vector<float> l(32, 0.5f), r(32, 0.5f);
    bare.connectControls();
    bare.connectAudio(l.data(), r.data(), l.data(), r.data());
    bare.run(32);
    // The buffers are processed in place, so a run that did nothing would leave the 0.5 there.
    EXPECT_NE(l[0], 0.5f) << "processed";
}

// The state interface's save may come from another thread while the audio thread runs.
TEST_F(Lv2PluginTest, SavesWhileRunning) {
    std::vector<float> l = noise(256, 5, 1.0f), r = noise(256, 6, 1.0f);
    instance->connectAudio(l.data(), r.data(), l.data(), r.data());
    std::atomic<bool> done{false};
    // The thread works on the test's own buffers and controls by reference, so it must be joined
    // before any of them goes away. The controls are written by this thread alone.
    std::thread audio([&] {
        for (int block = 0; block < 400; ++block) {
            instance->controls[kPreGain] = (block % 10) / 10.0f;
            instance->controls[kPostCutoff] = (block % 7) / 7.0f;
            instance->run(256);
        }
        done = true;
    });
    int saves = 0;
    bool whole = true;
    // Saving goes on as long as the audio runs, and for at least 10 rounds if the audio thread
    // finishes early.
    while (!done || saves < 10) {
        StateStore saved;
        // The result is gathered in a flag and not asserted here: a fatal assertion would leave
        // the function with the thread unjoined, which ends the program. The size is tested before
        // the version is read, so a short block is not read past its end.
        whole = whole && instance->save(saved) == LV2_STATE_SUCCESS &&
                savedBlock(saved).size() == static_cast<std::size_t>(kStateChunkSize) &&
                state::getFloat(savedBlock(saved).data(), state::kVersionWord) == state::kVersion;
        ++saves;
    }
    // After the join the buffers belong to this thread alone and can be read.
    audio.join();
    EXPECT_TRUE(whole) << "every one of " << saves << " saves gave a whole block";
    for (std::size_t i = 0; i < l.size(); ++i) ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
}

// Each descriptor is asked for its own extension and for the other's; a null pointer is LV2's way
// to say an extension is not offered.
TEST(Lv2Descriptors, OfferTheStateAndIdleInterfacesOnly) {
    const LV2_Descriptor* plugin = lv2::pluginDescriptor();
    EXPECT_STREQ(plugin->URI, lv2::kPluginUri);
    EXPECT_NE(plugin->extension_data(LV2_STATE__interface), nullptr);
    EXPECT_EQ(plugin->extension_data(LV2_UI__idleInterface), nullptr);
    const LV2UI_Descriptor* ui = lv2::uiDescriptor();
    EXPECT_STREQ(ui->URI, lv2::kUiUri);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle->idle, nullptr);
    EXPECT_EQ(ui->extension_data(LV2_STATE__interface), nullptr);
}

// A UI the host cannot hold is refused with a message in its log (or on stderr without one).
TEST_F(Lv2PluginTest, RefusesAUiItCannotOpen) {
    auto write = [](LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {};
    // Not a real window, just something non-null to put in the parent feature; every row has to be
    // refused.
    long someWindow = 0x1234;
    const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(someWindow)};
    // The instance-access feature carries the plug-in's handle itself as its data.
    const LV2_Feature access{LV2_INSTANCE_ACCESS_URI, instance->handle};
    struct Case {
        const char* what;
        const char* pluginUri;
        std::vector<const LV2_Feature*> features;
        const char* message;
    };
    const Case cases[] = {
        {"no parent window", lv2::kPluginUri, {&map.asFeature, &log.asFeature, &access, nullptr}, "ui:parent"},
        {"no instance", lv2::kPluginUri, {&map.asFeature, &log.asFeature, &parent, nullptr}, "instance-access"},
        {"another plug-in", "urn:elsewhere:other", {&map.asFeature, &log.asFeature, &parent, &access, nullptr},
         lv2::kPluginUri},
        {"no features at all", lv2::kPluginUri, {nullptr}, "ui:parent"},
    };
    const LV2UI_Descriptor* ui = lv2::uiDescriptor();
    for (const Case& c : cases) {
        // The log belongs to the fixture and is shared by the rows, so old lines must go before
        // the count below means anything.
        log.lines.clear();
        LV2UI_Widget widget = nullptr;
        ::testing::internal::CaptureStderr();
        LV2UI_Handle handle = ui->instantiate(ui, c.pluginUri, "/nowhere/", write, nullptr, &widget, c.features.data());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(handle, nullptr) << c.what;
        EXPECT_EQ(widget, nullptr) << c.what;
        // The size includes the closing null: the rows with a log have 4 or 5 entries, the one
        // without any features has 1.
        const bool hasLog = c.features.size() > 2;
        // An empty log gives an empty message, so the row fails in the checks below and not on a
        // missing element.
        const std::string message = hasLog ? (log.lines.empty() ? "" : log.lines[0].text) : err;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        // Searching backwards from position 0 can only match at the start, so this checks the
        // prefix.
        EXPECT_EQ(message.rfind("Grizzlewick: ", 0), 0u) << c.what << ": " << message;
        if (hasLog) {
            ASSERT_EQ(log.lines.size(), 1u) << c.what;
            EXPECT_EQ(log.lines[0].type, map.map(LV2_LOG__Error)) << c.what;
            // With a log at hand the message must go there only, not to stderr as well.
            EXPECT_TRUE(err.empty()) << c.what << ": " << err;
        }
    }
}

}  // namespace
}  // namespace grizzlewick::testing
