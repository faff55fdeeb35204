// The effect as the LV2 and VST 3 layers hold it: it must sound, save and edit exactly like the
// VST 2.4 module, refuse what a careless host hands it, and report the editor's gestures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/ad_editor.h"
#include "editor/platform/platform_headless.h"
#include "editor/platform/platform_timer.h"
#include "plugin/embedded_effect.h"
#include "plugin/parameters.h"
#include "plugin/state_chunk.h"
#include "plugin/zorblin.h"
#include "tests/support/effect_fixture.h"
#include "tests/support/offscreen_editors.h"

namespace grizzlewick::testing {
namespace {

// Compares an EmbeddedEffect with a VST 2.4 instance holding the same settings, and checks its
// editor through a listener that records calls. EmbeddedEffectTest takes the reference instance
// from EffectTest and adds the embedded one, so that a test can set both and compare samples,
// state blocks or texts. EmbeddedEditorTest works without a reference: it sends mouse events to a
// headless window and reads what reached the listener. In both fixtures the surroundings are set
// up before the effect is created and taken down after it is gone.
struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames) : left(frames), right(frames) {}
};

// The same seed gives the same samples on each run. The left channel reaches 1.5, beyond full
// scale, while the right stays within 0.15, so the two channels get clearly different input.
Stereo noise(std::size_t frames, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(-1.5f, 1.5f);
    Stereo s(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        s.left[i] = level(random);
        s.right[i] = level(random) * 0.1f;
    }
    return s;
}

// Parameters that switch on every stage, and a table that is not the staircase.
const std::vector<std::pair<vst::int32, float>> kBusySettings = {
    {kPreGain, 0.8f},       {kPrePan, 0.3f},    {kPostGain, 0.7f},       {kShaperSw, 1.0f},
    {kWetDry, 0.6f},        {kPreFilterType, 2 / 3.0f}, {kPreCutoff, 0.7f}, {kPostFilterType, 1 / 3.0f},
    {kPostCutoff, 0.8f}};

class EmbeddedEffectTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        embedded = EmbeddedEffect::create();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // a null effect.
        ASSERT_NE(embedded, nullptr);
    }
    void TearDown() override {
        embedded.reset();
        EffectTest::TearDown();
    }

    // The same settings in the VST 2.4 instance (through its record) and the embedded one.
    void setBoth(vst::int32 index, float value) {
        // This side goes through the function pointer in the record, the way a host calls it, and
        // not through the C++ object.
        record->setParameter(record, index, value);
        embedded->setParameter(index, value);
    }

    std::unique_ptr<EmbeddedEffect> embedded;
};

TEST_F(EmbeddedEffectTest, SoundsBitForBitLikeTheVstModuleWhateverTheBlocks) {
    for (const auto& [index, value] : kBusySettings) setBoth(index, value);
    for (int i = 0; i < kTableSize; ++i) {
        setBoth(kTableIndex, static_cast<float>(i));
        // The cursor has to be set before the value, which goes to the entry it points at. The
        // values run from -10 to 139 at the widest: entry 0 gets -10, and entry 4 gets 148 - 10 =
        // 138.
        setBoth(kTableValue, static_cast<float>((i * 37) % 150 - 10));
    }
    const Stereo in = noise(4000, 7);
    Stereo viaRecord(in.left.size()), viaEmbedded = in;  // the embedded one works in place
    {
        std::vector<float> l = in.left, r = in.right;
        process(l, r, viaRecord.left, viaRecord.right);
    }
    std::mt19937 random(3);
    std::size_t done = 0;
    while (done < in.left.size()) {
        // Blocks of 1 to 700 frames, the last one cut to what is left so that done ends exactly at
        // 4000. Whatever the effect carries from one block to the next must make these cuts leave
        // no trace in the output.
        const std::size_t n = std::min<std::size_t>(std::uniform_int_distribution<int>(1, 700)(random),
                                                    in.left.size() - done);
        float* buffers[2] = {viaEmbedded.left.data() + done, viaEmbedded.right.data() + done};
        embedded->process(buffers, buffers, static_cast<std::int32_t>(n));
        done += n;
    }
    for (std::size_t i = 0; i < in.left.size(); ++i) {
        // memcmp compares the bits, so 0.0 and -0.0 count as different, which == would let pass.
        ASSERT_EQ(std::memcmp(&viaRecord.left[i], &viaEmbedded.left[i], sizeof(float)), 0) << "left frame " << i;
        ASSERT_EQ(std::memcmp(&viaRecord.right[i], &viaEmbedded.right[i], sizeof(float)), 0) << "right frame " << i;
    }
}

TEST_F(EmbeddedEffectTest, ProcessesNothingWithoutEveryBuffer) {
    // The outputs are preset to 9.0, so a frame written in one of the cases below shows up at
    // once.
    std::vector<float> l(64, 0.5f), r(64, 0.5f), outL(64, 9.0f), outR(64, 9.0f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    float* halfIn[2] = {l.data(), nullptr};
    // The right buffer is usable here and must still stay untouched: with one channel missing, the
    // other is not processed either.
    float* halfOut[2] = {nullptr, outR.data()};
    struct Case {
        const char* what;
        float** inputs;
        float** outputs;
        std::int32_t frames;
    };
    for (const Case& c : {Case{"no inputs", nullptr, out, 64}, Case{"no outputs", in, nullptr, 64},
                          Case{"one input missing", halfIn, out, 64}, Case{"one output missing", in, halfOut, 64},
                          Case{"zero frames", in, out, 0}, Case{"negative frames", in, out, -5}}) {
        embedded->process(c.inputs, c.outputs, c.frames);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(outL[i], 9.0f) << c.what;
            ASSERT_EQ(outR[i], 9.0f) << c.what;
        }
    }
}

TEST_F(EmbeddedEffectTest, SavesTheVstModulesBlockAndRestoresItIntoEither) {
    for (const auto& [index, value] : kBusySettings) setBoth(index, value);
    setBoth(kTableIndex, 5);
    setBoth(kTableValue, 77);
    void* vstBlock = nullptr;
    // The request returns the size in bytes and hands the address of the block back through the
    // pointer argument.
    const auto vstSize = dispatch(vst::effGetChunk, 0, 0, &vstBlock);
    const void* block = nullptr;
    const std::int32_t size = embedded->saveState(&block);
    ASSERT_EQ(size, kStateChunkSize);
    ASSERT_EQ(vstSize, size);
    EXPECT_EQ(std::memcmp(block, vstBlock, static_cast<std::size_t>(size)), 0);

    // A copy makes the restore below independent of how long the pointer from saveState stays
    // valid.
    const std::vector<unsigned char> saved(static_cast<const unsigned char*>(block),
                                           static_cast<const unsigned char*>(block) + size);
    auto restored = EmbeddedEffect::create();
    EXPECT_TRUE(restored->restoreState(saved.data(), size));
    for (int index = 0; index < kNumParams; ++index)
        EXPECT_EQ(restored->getParameter(index), effect->getParameter(index)) << "parameter " << index;
    // kTableValue reads the entry under the cursor, so the cursor must be put on 5 before the
    // restored 77 can be seen.
    restored->setParameter(kTableIndex, 5);
    EXPECT_EQ(restored->getParameter(kTableValue), 77.0f);
}

// A damaged preset file or project must not cost the user the settings they have.
TEST_F(EmbeddedEffectTest, ADamagedStateIsRefusedAndChangesNothing) {
    const void* block = nullptr;
    const std::int32_t size = embedded->saveState(&block);
    std::vector<unsigned char> good(static_cast<const unsigned char*>(block),
                                    static_cast<const unsigned char*>(block) + size);
    std::vector<unsigned char> foreign = good;
    const float badVersion = 2.5f;
    // Only the first float of the block is replaced, so a refusal of this case comes from that
    // word alone.
    std::memcpy(foreign.data(), &badVersion, sizeof badVersion);
    struct Case {
        const char* what;
        const void* data;
        std::int32_t size;
    };
    for (const Case& c : {Case{"null", nullptr, kStateChunkSize}, Case{"empty", good.data(), 0},
                          Case{"cut short", good.data(), kStateChunkSize - 4},
                          Case{"foreign version", foreign.data(), kStateChunkSize}}) {
        // Each case gets a new effect, so a partly applied block cannot carry over into the next
        // case. Its settings differ from those in the saved block: a pre gain of 0.9 against the
        // default 0.5, for example, so a restore that went through would be noticed.
        auto target = EmbeddedEffect::create();
        target->setParameter(kPreGain, 0.9f);
        target->setParameter(kWetDry, 0.1f);
        target->setParameter(kTableIndex, 5);
        target->setParameter(kTableValue, 77);
        EXPECT_FALSE(target->restoreState(c.data, c.size)) << c.what;
        for (const ParameterInfo& p : kParameters) {
            const float before = p.index == kPreGain ? 0.9f : p.index == kWetDry ? 0.1f : p.defaultValue;
            EXPECT_EQ(target->getParameter(p.index), before) << c.what << ", parameter " << p.index;
        }
        // The cursor is set again so that the read does not depend on where the refused restore
        // left it.
        target->setParameter(kTableIndex, 5);
        EXPECT_EQ(target->getParameter(kTableValue), 77.0f) << c.what << ": the table as it was";
    }
}

TEST_F(EmbeddedEffectTest, SaysWhetherItReadTheBlock) {
    const void* block = nullptr;
    const std::int32_t size = embedded->saveState(&block);
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(block),
                                     static_cast<const unsigned char*>(block) + size);
    struct Case {
        float version;
        std::int32_t size;
        bool read;
    };
    // An older block needs only the words its version selects.
    const std::int32_t upToWetDry = state::bytesFor(state::kWetDryWord);
    // The last table entry lies kTableSize - 1 words behind the first, so this size takes in the
    // whole table.
    const std::int32_t upToTable = state::bytesFor(state::kTableWord + kTableSize - 1);
    // The same size can be enough for one version and too short for the next: the bytes that
    // satisfy 1.02 are refused for 1.05, and those that satisfy 1.001 are refused for 1.02.
    // Versions 1.0 and 2.0 are refused even with the full size.
    for (const Case& c : {Case{1.05f, kStateChunkSize, true}, Case{1.05f, upToWetDry, false},
                          Case{1.02f, upToWetDry, true}, Case{1.02f, upToTable, false},
                          Case{1.001f, upToTable, true}, Case{1.0f, kStateChunkSize, false},
                          Case{2.0f, kStateChunkSize, false}}) {
        // The cases share one buffer, and only its version word is rewritten; the remaining words
        // stay as saved.
        state::putFloat(bytes.data(), state::kVersionWord, c.version);
        auto target = EmbeddedEffect::create();
        EXPECT_EQ(target->restoreState(bytes.data(), c.size), c.read) << c.version << ", " << c.size << " bytes";
    }
}

TEST_F(EmbeddedEffectTest, GivesTheVstModulesTexts) {
    for (const auto& [index, value] : kBusySettings) setBoth(index, value);
    // The range takes in one index below and one above the valid ones. The embedded texts start
    // uninitialised while the VST ones start empty, so the embedded calls must write a terminated
    // text for these two indices as well.
    for (vst::int32 index = -1; index <= kNumParams; ++index) {
        char name[kParameterTextSize], label[kParameterTextSize], display[kParameterTextSize];
        embedded->parameterName(index, name);
        embedded->parameterLabel(index, label);
        embedded->parameterDisplay(index, display);
        char vstName[kParameterTextSize] = "", vstLabel[kParameterTextSize] = "", vstDisplay[kParameterTextSize] = "";
        dispatch(vst::effGetParamName, index, 0, vstName);
        dispatch(vst::effGetParamLabel, index, 0, vstLabel);
        dispatch(vst::effGetParamDisplay, index, 0, vstDisplay);
        EXPECT_STREQ(name, vstName) << index;
        EXPECT_STREQ(label, vstLabel) << index;
        EXPECT_STREQ(display, vstDisplay) << index;
    }
}

// The editor, offscreen: its gestures reach the format layer as begin, perform and end.
struct Edit {
    char kind;  // 'b'egin, 'p'erform, 'e'nd
    std::int32_t index;
    // Carries the reported value in 'p' entries and is 0 in the other two kinds.
    float value;
};

// One list for all three calls keeps the order in which they arrived, which the tests rely on when
// they look at its front and back.
class RecordingListener final : public EditListener {
public:
    void beginEdit(std::int32_t index) override { edits.push_back({'b', index, 0}); }
    void performEdit(std::int32_t index, float value) override { edits.push_back({'p', index, value}); }
    void endEdit(std::int32_t index) override { edits.push_back({'e', index, 0}); }
    std::vector<Edit> edits;
};

class EmbeddedEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterOffscreenEditors();
        embedded = EmbeddedEffect::create();
        ASSERT_NE(embedded, nullptr);
        embedded->setEditListener(&listener);
    }
    void TearDown() override {
        embedded.reset();
        leaveOffscreenEditors();
    }
    // Goes from the record's object pointer, taken as a vst::AudioEffect, to its editor. The
    // dereference relies on that editor being an ADEditor, as dynamic_cast gives null for another
    // type.
    ADEditor& editor() {
        auto* effect = static_cast<vst::AudioEffect*>(embedded->record()->object);
        return *dynamic_cast<ADEditor*>(effect->getEditor());
    }
    // The tests call this after openEditor has succeeded. The cast is unchecked and relies on the
    // offscreen mode entered in SetUp to have given the frame a HeadlessWindow.
    platform::HeadlessWindow& window() {
        return *static_cast<platform::HeadlessWindow*>(editor().getFrame()->getPlatformWindow());
    }

    std::unique_ptr<EmbeddedEffect> embedded;
    // Being declared after the effect, the listener is destroyed before it. That is in order
    // because TearDown has already dropped the effect, which holds a pointer to the listener.
    RecordingListener listener;
};

TEST_F(EmbeddedEditorTest, ReportsItsSizeOpensAndCloses) {
    int width = 0, height = 0;
    // The size is asked for before openEditor, so it must not depend on an open editor.
    ASSERT_TRUE(embedded->editorSize(width, height));
    EXPECT_EQ(width, 277);
    EXPECT_EQ(height, 340);
    ASSERT_TRUE(embedded->openEditor(nullptr));
    EXPECT_TRUE(editor().isOpen());
    EXPECT_EQ(embedded->editorWindow(), nullptr) << "an offscreen editor has no window of its own";
    embedded->idleEditor();
    embedded->closeEditor();
    EXPECT_FALSE(editor().isOpen());
    embedded->idleEditor();  // closed: nothing happens
    embedded->closeEditor();
}

TEST_F(EmbeddedEditorTest, ASliderGestureIsBeginPerformEnd) {
    ASSERT_TRUE(embedded->openEditor(nullptr));
    const CRect slider = editor().wetDrySlider->getViewSize();
    const double y = (slider.top + slider.bottom) / 2;
    // The press lands 40 units from the slider's left edge, and the drag then goes back to 20,
    // towards lower values.
    window().mouseDown(slider.left + 40, y, kLButton);
    window().mouseMoved(slider.left + 20, y, kLButton);
    window().mouseUp(slider.left + 20, y, kLButton);
    // Three entries are the least a gesture can have. The number of performs in between is left
    // open, since the press and the move may each report one.
    ASSERT_GE(listener.edits.size(), 3u);
    EXPECT_EQ(listener.edits.front().kind, 'b');
    EXPECT_EQ(listener.edits.front().index, kWetDry);
    EXPECT_EQ(listener.edits.back().kind, 'e');
    EXPECT_EQ(listener.edits.back().index, kWetDry);
    // The entry just before the closing 'e' holds the final value, which must be the one stored in
    // the effect.
    const Edit& last = listener.edits[listener.edits.size() - 2];
    EXPECT_EQ(last.kind, 'p');
    EXPECT_EQ(last.index, kWetDry);
    EXPECT_EQ(last.value, embedded->getParameter(kWetDry)) << "the effect holds what the host is told";
    // Wet/dry starts at its default 1.0, so a lower value proves that the drag moved it.
    EXPECT_LT(last.value, 1.0f);
}

TEST_F(EmbeddedEditorTest, DrawingTheTableEditsTheEffectWithoutAutomation) {
    ASSERT_TRUE(embedded->openEditor(nullptr));
    window().mouseDown(100.7, 150.2, kLButton);  // column 30, row 47
    window().mouseUp(100.7, 150.2, kLButton);
    // Moving the cursor to column 30 makes kTableValue return the row drawn there.
    embedded->setParameter(kTableIndex, 30);
    EXPECT_EQ(embedded->getParameter(kTableValue), 47.0f);
    for (const Edit& e : listener.edits) EXPECT_NE(e.kind, 'p') << "table edits are never automation";
    // With 'p' ruled out above, the two entries can only be begin or end calls. The first one
    // names the cursor's index, not that of the value.
    ASSERT_EQ(listener.edits.size(), 2u);
    EXPECT_EQ(listener.edits[0].index, kTableIndex);
}

TEST_F(EmbeddedEditorTest, ShowParameterMovesTheControlButNotTheEffect) {
    ASSERT_TRUE(embedded->openEditor(nullptr));
    embedded->showParameter(kPostGain, 0.25f);
    EXPECT_EQ(editor().postGainSlider->getValue(), 0.25f);
    // The effect still has its default 0.5 while the slider already shows 0.25.
    EXPECT_EQ(embedded->getParameter(kPostGain), 0.5f);
    embedded->setParameter(kPostGain, 0.75f);  // the effect's own changes move it too
    EXPECT_EQ(editor().postGainSlider->getValue(), 0.75f);
    EXPECT_TRUE(listener.edits.empty()) << "changes from the host are not gestures";
}

}  // namespace
}  // namespace grizzlewick::testing
