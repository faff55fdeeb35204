// Controls and parameters in step: gestures injected into the offscreen window reach the
// effect (and the host as automation), changes from the host, MIDI and a loaded state move
// the controls, and shaper drags rewrite the table in the effect and in the control's mirror.
#include <array>
#include <atomic>
#include <map>
#include <thread>

#include "tests/editor/editor_fixture.h"

namespace grizzlewick::testing {
namespace {

using EditorSync = EditorTest;

// A table that differs from the default everywhere: resets and defaults show.
std::int32_t scrambled(int i) { return (i * 53 + 11) % 128; }

// One row of the gesture table. The test replays `points` with `buttons` held, then derives all
// 128 expected entries from `reset` and `writes`, so an entry that changes without being listed
// fails as well.
struct ShaperGesture {
    const char* name;
    std::int32_t buttons;
    std::vector<CPoint> points;       // down at the first, moved through the rest, up at the last
    std::map<int, std::int32_t> writes;  // entries that change
    bool reset;                        // the whole table becomes 128 − i
    bool gesture;                      // framed by begin/end edit for tag 10
    int idles;                         // the editor's idle passes during the gesture
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ShaperGesture. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ShaperGesture& g, std::ostream* os) { *os << g.name; }

// Combines the editor fixture with the parameter interface, so every case gets its own effect,
// host and editor.
class ShaperGestures : public EditorTest, public ::testing::WithParamInterface<ShaperGesture> {};

TEST_P(ShaperGestures, WriteTheEffectAndTheMirror) {
    const ShaperGesture& g = GetParam();
    // Filled before the editor opens, because opening is what copies the effect's table into the
    // mirror. An entry here never equals its default 128 − i: that would need 54i + 11 to be a
    // multiple of 128, and the sum is odd.
    for (int i = 0; i < 128; ++i) effect->table[static_cast<std::size_t>(i)] = scrambled(i);
    openEditor();
    // Opening may already have made host requests; the counts below must cover the gesture alone.
    host.calls.clear();
    drag(g.points, g.buttons);
    for (int i = 0; i < 128; ++i) {
        // The base value comes first and a listed write overrides it, so PlainClick expects 47 at
        // entry 30 and the scrambled value elsewhere.
        std::int32_t expected = g.reset ? 128 - i : scrambled(i);
        if (auto it = g.writes.find(i); it != g.writes.end()) expected = it->second;
        EXPECT_EQ(effectEntry(i), expected) << "effect entry " << i;
        EXPECT_EQ(mirrorEntry(i), expected) << "mirror entry " << i;
    }
    const auto edits = host.callsOf({vst::audioMasterBeginEdit, vst::audioMasterEndEdit});
    if (g.gesture) {
        // A fatal check, since the lines below index both elements.
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits[0].opcode, vst::audioMasterBeginEdit);
        EXPECT_EQ(edits[0].index, 10);
        EXPECT_EQ(edits[1].opcode, vst::audioMasterEndEdit);
        EXPECT_EQ(edits[1].index, 10);
    } else {
        EXPECT_TRUE(edits.empty());
    }
    EXPECT_EQ(host.count(vst::audioMasterAutomate), 0) << "table edits are never automation";
    // The expected counts follow one idle pass for each press or move the shaper handles, and none
    // for the release: PlainClick has one point and gives 1, OutsideAndBack has four and gives 4,
    // its outside point included. Ctrl and right-button gestures give 0.
    EXPECT_EQ(host.count(vst::audioMasterIdle), g.idles);
}

const std::int32_t L = kLButton;
// The shaper's top-left corner is at (70, 103) and it is 128 pixels on each side. Column and row
// are the truncated offsets: (100.7, 150.2) gives column 30 and row 47. An offset of exactly 128,
// as at x = 198 or y = 231, is clamped to 127, while 199 or 232 is not recorded. Points are not
// joined: a move from column 10 to column 20 leaves 11 to 19 alone. Shift writes 128 − column,
// limited to 127 at column 0, whereas a reset leaves 128 there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaperGestures,
    ::testing::Values(
        ShaperGesture{"PlainClick", L, {{100.7, 150.2}}, {{30, 47}}, false, true, 1},
        ShaperGesture{"ShiftGivesTheDefault", L | kShift, {{75, 200}}, {{5, 123}}, false, true, 1},
        ShaperGesture{"ShiftAtColumn0IsClamped", L | kShift, {{70, 120}}, {{0, 127}}, false, true, 1},
        ShaperGesture{"AltResetsEverything", L | kAlt, {{150, 150}, {160, 170}}, {}, true, true, 2},
        ShaperGesture{"AltShiftIsAPlainEdit", L | kAlt | kShift, {{100.7, 150.2}}, {{30, 47}}, false, true, 1},
        ShaperGesture{"CtrlAltIsAPlainEdit", L | kAlt | kControl, {{100.7, 150.2}}, {{30, 47}}, false, true, 1},
        ShaperGesture{"RightEdgeClampsTheColumn", L, {{150, 150}, {198, 150}}, {{80, 47}, {127, 47}}, false, true, 2},
        // The frame hands a press on the bottom edge to nobody (its hit test is half-open):
        // the drag reaches the edge from inside.
        ShaperGesture{"BottomEdgeClampsTheRow", L, {{150, 150}, {150, 231}}, {{80, 127}}, false, true, 2},
        ShaperGesture{"BottomRightCorner", L, {{150, 150}, {198, 231}}, {{80, 47}, {127, 127}}, false, true, 2},
        ShaperGesture{"TopLeftCorner", L, {{70, 103}}, {{0, 0}}, false, true, 1},
        ShaperGesture{"BeyondTheRightEdgeIsNotRecorded", L, {{100, 150}, {199, 150}}, {{30, 47}}, false, true, 2},
        ShaperGesture{"BeyondTheBottomIsNotRecorded", L, {{100, 150}, {100, 232}}, {{30, 47}}, false, true, 2},
        ShaperGesture{"OutsideAndBack", L,
                      {{80.5, 110}, {90, 120}, {250, 300}, {120, 130.9}},
                      {{10, 7}, {20, 17}, {50, 27}}, false, true, 4},
        ShaperGesture{"RightButtonDoesNothing", kRButton, {{100, 150}, {120, 160}}, {}, false, false, 0},
        ShaperGesture{"CtrlClickBeforeAnyDragDoesNothing", L | kControl, {{100, 150}, {120, 160}}, {}, false, true, 0}),
    [](const ::testing::TestParamInfo<ShaperGesture>& info) { return std::string(info.param.name); });

// The release writes again from the last recorded point, not from where the mouse is let go, so a
// value set in between is overwritten in both tables.
TEST_F(EditorSync, MouseUpRepeatsTheLastRecordedEdit) {
    openEditor();
    window().mouseDown(100.7, 150.2, kLButton);
    window().mouseMoved(300, 300, kLButton);  // outside: not recorded
    // Something else changes the entry between the last recorded point and the release.
    record->setParameter(record, kTableIndex, 30);
    // Table writes take two calls: kTableIndex selects the entry and kTableValue then stores into
    // it. Both carry plain numbers, not values scaled to 0..1.
    record->setParameter(record, kTableValue, 99);
    window().mouseUp(300, 300, kLButton);
    EXPECT_EQ(effectEntry(30), 47);
    EXPECT_EQ(mirrorEntry(30), 47);
    EXPECT_EQ(editor->shaperControl->getValue(), 0.0f);

    // After a reset gesture the release resets once more.
    window().mouseDown(150, 150, kLButton | kAlt);
    // Entry 3 is moved off its default of 125, so the loop below can only pass if the release
    // performs the reset a second time.
    record->setParameter(record, kTableIndex, 3);
    record->setParameter(record, kTableValue, 1);
    window().mouseUp(150, 150, kLButton | kAlt);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(effectEntry(i), 128 - i);
}

// A press with Ctrl records no point, yet its release still repeats the stored one. The second
// click would be column 80, row 97; entry 80 must keep its default 48, and entry 30 gets 47 once
// more.
TEST_F(EditorSync, CtrlClickAfterADragOnlyRepeatsThatDrag) {
    openEditor();
    click(100.7, 150.2, kLButton);
    click(150, 200, kLButton | kControl);  // the default-value check reports the old state
    for (int i = 0; i < 128; ++i) EXPECT_EQ(effectEntry(i), i == 30 ? 47 : 128 - i) << i;
    EXPECT_EQ(editor->shaperControl->lastPoint, CPoint(100.7, 150.2));
}

TEST_F(EditorSync, DrawnEntriesChangeTheSound) {
    openEditor();
    // A level of 0.5 uses one step; drawing that entry to the top (0) makes it full scale.
    record->setParameter(record, kWetDry, 1.0f);
    std::vector<float> in(16, 0.5f), outL, outR;
    std::vector<float> inR = in;
    process(in, inR, outL, outR);
    const std::int32_t step = effect->shaperStepL;
    // The step becomes a click position below, so a negative one has to end the test here.
    ASSERT_GE(step, 0);
    const float before = outL.back();
    // The half pixel aims at the middle of the step's column, and y = 103 is the top row, which is
    // entry value 0.
    click(70 + step + 0.5, 103, kLButton);
    EXPECT_EQ(effectEntry(step), 0);
    process(in, inR, outL, outR);
    EXPECT_NE(outL.back(), before);
}

TEST_F(EditorSync, ASliderDragIsAutomationBetweenBeginAndEndEdit) {
    openEditor();
    // Paints the initial state, so that the pixel read next really shows the track. At value 0.5
    // the handle spans x = 128 to 156, well left of 240; at 1.0 it spans 231 to 259 and covers
    // that pixel.
    hostIdle();
    const CColor trackBefore = pixel(240, 24);
    host.calls.clear();
    // The pre-gain handle's centre at value 0.5: 25 + 103 + 14.
    drag({{142, 24}, {150, 24}, {180.5, 25}, {300, 25}}, kLButton);
    const auto calls = host.callsOf({vst::audioMasterBeginEdit, vst::audioMasterAutomate, vst::audioMasterEndEdit});
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, vst::audioMasterEndEdit);
    for (const HostCall& c : calls) EXPECT_EQ(c.index, kPreGain);
    // Everything between the first and the last call must be automation, which rules out a second
    // begin/end pair inside a single drag.
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(editor->preGainSlider->getValue(), 1.0f) << "dragged to the end";
    EXPECT_EQ(effect->getParameter(kPreGain), 1.0f);
    EXPECT_EQ(calls[calls.size() - 2].opt, 1.0f) << "the host hears the value the effect got";
    // Shown at the next idle: the handle's left edge at 25 + 206.
    hostIdle();
    EXPECT_NE(pixel(240, 24), trackBefore) << "the handle moved to the right end";
}

TEST_F(EditorSync, ControlClicksReachTheEffectAsAutomation) {
    openEditor();
    // Moves three parameters off their defaults, so the Ctrl-clicks below have something to
    // restore.
    record->setParameter(record, kPreGain, 0.2f);
    record->setParameter(record, kWetDry, 0.1f);
    record->setParameter(record, kPostCutoff, 0.9f);
    // The cases share one editor and run in order, and some build on the one before: the second
    // band-pass click mutes because the first selected it, and the shaper is switched on again
    // after being switched off. Filter switches have three segments 16 pixels wide, so offsets 20
    // and 30 both mean position 2, value 2/3.
    struct Case {
        const char* what;
        CPoint where;
        std::int32_t buttons;
        std::int32_t index;
        float value;
    } cases[] = {
        {"pre-gain default", {50, 24}, kLButton | kControl, kPreGain, 0.5f},
        {"wet/dry default", {50, 286}, kLButton | kControl, kWetDry, 1.0f},
        {"post cutoff default", {244, 183}, kLButton | kControl, kPostCutoff, 0.5f},
        {"pre filter band-pass", {6 + 20, 160}, kLButton, kPreFilterType, static_cast<float>(2 / 3.0)},
        {"pre filter band-pass again: off", {6 + 30, 156}, kLButton, kPreFilterType, 0.0f},
        {"post filter high-pass", {222 + 47, 160}, kLButton, kPostFilterType, 1.0f},
        {"post filter low-pass, Ctrl", {222 + 1, 160}, kLButton | kControl, kPostFilterType, static_cast<float>(1 / 3.0)},
        {"shaper off", {120, 255}, kLButton, kShaperSw, 0.0f},
        {"shaper on", {120, 255}, kLButton, kShaperSw, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        click(c.where.x, c.where.y, c.buttons);
        EXPECT_EQ(effect->getParameter(c.index), c.value);
        const auto automation = host.callsOf({vst::audioMasterAutomate});
        ASSERT_EQ(automation.size(), 1u);
        EXPECT_EQ(automation[0].index, c.index);
        EXPECT_EQ(automation[0].opt, c.value);
        const auto edits = host.callsOf({vst::audioMasterBeginEdit, vst::audioMasterEndEdit});
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits[0].index, c.index);
        EXPECT_EQ(edits[1].index, c.index);
    }
    // The effect keeps the type as a whole number: the muted pre filter ends at 0, and the post
    // filter's 1/3 ends at 1.
    EXPECT_EQ(effect->preFilterType, 0);
    EXPECT_EQ(effect->postFilterType, 1);
}

TEST_F(EditorSync, HostChangesMoveTheControlsWithoutReportingBack) {
    openEditor();
    host.calls.clear();
    // Ordered by parameter index, 0 to 8, because the loops below use one counter for both the
    // parameter and its control.
    CControl* controls[9] = {editor->preGainSlider,  editor->prePanSlider,         editor->postGainSlider,
                             editor->shaperSwitchButton, editor->wetDrySlider,     editor->preFilterTypeSwitch,
                             editor->preCutoffKnob,  editor->postFilterTypeSwitch, editor->postCutoffKnob};
    for (float v : {0.0f, 0.25f, 0.8f, 1.0f}) {
        // Each parameter gets its own fraction of v, so crossed wiring shows: at v = 1 control 0
        // expects 1/9 and control 8 expects 1.
        for (int i = 0; i < 9; ++i) record->setParameter(record, i, v * (i + 1) / 9.0f);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(controls[i]->getValue(), v * (i + 1) / 9.0f) << i;
    }
    // The pseudo-parameters leave the editor alone.
    record->setParameter(record, kTableIndex, 5);
    record->setParameter(record, kTableValue, 99);
    EXPECT_EQ(effectEntry(5), 99);
    // The mirror keeps the default 128 − 5 = 123, since a direct table write does not refresh it.
    EXPECT_EQ(mirrorEntry(5), 123);
    for (int i : {9, 12, 14, -1, 1000}) record->setParameter(record, i, 0.5f);
    EXPECT_EQ(host.count(vst::audioMasterAutomate), 0);
    EXPECT_EQ(host.count(vst::audioMasterBeginEdit), 0);
}

TEST_F(EditorSync, MidiControllersMoveTheirSliders) {
    openEditor();
    struct Midi {
        vst::VstEvents list;
        vst::VstMidiEvent events[2];
    } midi{};
    for (int i = 0; i < 2; ++i) {
        midi.events[i].type = vst::kVstMidiType;
        midi.events[i].byteSize = sizeof(vst::VstMidiEvent);
        // Status byte 0xB3 is a control change on the fourth MIDI channel. The two data bytes set
        // below are the controller number and its value, where 127 maps to 1.0 and 0 to 0.0.
        midi.events[i].midiData[0] = static_cast<char>(0xB3);
    }
    midi.events[0].midiData[1] = 70;
    midi.events[0].midiData[2] = 127;
    midi.events[1].midiData[1] = 72;
    midi.events[1].midiData[2] = 0;
    midi.list.numEvents = 2;
    midi.list.events[0] = reinterpret_cast<vst::VstEvent*>(&midi.events[0]);
    midi.list.events[1] = reinterpret_cast<vst::VstEvent*>(&midi.events[1]);
    dispatch(vst::effProcessEvents, 0, 0, &midi.list);
    EXPECT_EQ(editor->preGainSlider->getValue(), 1.0f);
    EXPECT_EQ(editor->postGainSlider->getValue(), 0.0f);
    EXPECT_EQ(editor->prePanSlider->getValue(), 0.5f);
    EXPECT_EQ(host.count(vst::audioMasterAutomate), 0);
}

TEST_F(EditorSync, ALoadedStateRefreshesEveryControlAndTheMirror) {
    // All nine values differ, so a mixed-up parameter shows. Those for the switches (0, 1/3 and 1)
    // lie on real switch positions.
    const float saved[9] = {0.11f, 0.22f, 0.33f, 0.0f, 0.55f, 1 / 3.0f, 0.77f, 1.0f, 0.99f};
    for (int i = 0; i < 9; ++i) record->setParameter(record, i, saved[i]);
    for (int i = 0; i < 128; ++i) effect->table[static_cast<std::size_t>(i)] = scrambled(i);
    void* data = nullptr;
    const auto size = dispatch(vst::effGetChunk, 1, 0, &data);
    ASSERT_EQ(size, 564);
    // Copied before the effect is changed, so the later load does not depend on what the returned
    // pointer still refers to.
    std::vector<unsigned char> chunk(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    // Wipes the saved state from the effect before the editor opens; otherwise the controls could
    // match without the load having done anything.
    effect->setDefaults();
    for (int i = 0; i < 128; ++i) effect->table[static_cast<std::size_t>(i)] = 7;
    openEditor();
    ASSERT_EQ(mirrorEntry(0), 7);
    ASSERT_EQ(dispatch(vst::effSetChunk, 1, size, chunk.data()), 1);
    CControl* controls[9] = {editor->preGainSlider,  editor->prePanSlider,         editor->postGainSlider,
                             editor->shaperSwitchButton, editor->wetDrySlider,     editor->preFilterTypeSwitch,
                             editor->preCutoffKnob,  editor->postFilterTypeSwitch, editor->postCutoffKnob};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(controls[i]->getValue(), effect->getParameter(i)) << i;
        EXPECT_EQ(controls[i]->getValue(), saved[i]) << i;
    }
    for (int i = 0; i < 128; ++i) EXPECT_EQ(mirrorEntry(i), scrambled(i)) << i;
    // Drawn at the next idle.
    hostIdle();
    // Entry 1 is 64, so the curve's red must appear at (71, 167).
    EXPECT_EQ(pixel(70 + 1, 103 + scrambled(1)), CColor(233, 0, 0, 255));

    // A refresh request with value 0 refreshes as well.
    for (int i = 0; i < 128; ++i) effect->table[static_cast<std::size_t>(i)] = 100 - i;
    record->setParameter(record, kEditorRefresh, 0.0f);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(mirrorEntry(i), 100 - i) << i;
    EXPECT_EQ(effect->tableIndex, 127) << "the transfer leaves the cursor at the last entry";
}

TEST_F(EditorSync, AClosedEditorIgnoresItsControls) {
    openEditor();
    CControl* slider = editor->preGainSlider;
    // Holds an extra reference, because closing lets go of the controls and the slider is still
    // used afterwards. The forget at the end balances it.
    slider->remember();
    closeEditor();
    host.calls.clear();
    slider->setValue(0.9f);
    // Delivers by hand the notification a late control change would send; the parameter must stay
    // at its default 0.5.
    editor->valueChanged(slider);
    EXPECT_EQ(host.count(vst::audioMasterAutomate), 0);
    EXPECT_EQ(effect->getParameter(kPreGain), 0.5f);
    slider->forget();
}

// A state loaded on another thread while the user draws: each index/value pair stays whole,
// so every drawn entry lands where it was drawn.
TEST_F(EditorSync, TablePairsNeverInterleaveWithARefreshOnAnotherThread) {
    openEditor();
    std::atomic<bool> stop{false};
    // Each refresh runs the table cursor through the entries. If one got between the index and the
    // value of a drawn point, that value would land in another entry.
    std::thread loader([&] {
        while (!stop.load()) {
            record->setParameter(record, kEditorRefresh, 1.0f);
            std::this_thread::yield();
        }
    });
    std::array<std::int32_t, 128> drawn{};
    for (int round = 0; round < 24; ++round)
        for (int column = 0; column < 128; ++column) {
            // Rows move on by one each round, so every click changes its entry: column 10 gets row
            // 70 in round 0 and 71 in round 1.
            const std::int32_t row = (column * 7 + round) % 128;
            drawn[static_cast<std::size_t>(column)] = row;
            click(70 + column + 0.5, 103 + row + 0.5, kLButton);
        }
    stop.store(true);
    // The table is read only after the join, once nothing else can be moving the cursor. A thread
    // object destroyed while still joinable would also terminate the process.
    loader.join();
    for (int i = 0; i < 128; ++i) EXPECT_EQ(effectEntry(i), drawn[static_cast<std::size_t>(i)]) << i;
}

// Host automation from another thread while the user opens and closes the editor: the
// controls of a closing editor are never touched once it has let them go.
TEST_F(EditorSync, ParameterChangesFromAnotherThreadDuringOpenAndClose) {
    std::atomic<bool> stop{false};
    // Sweeps v from 0 to just above 0.9 over and over and adds refresh requests, so that both
    // single changes and full transfers can fall into any moment of opening or closing.
    std::thread automation([&] {
        float v = 0.0f;
        while (!stop.load()) {
            for (int i = 0; i < 9; ++i) record->setParameter(record, i, v);
            record->setParameter(record, kEditorRefresh, 0.0f);
            v = v > 0.9f ? 0.0f : v + 0.01f;
        }
    });
    for (int i = 0; i < 200; ++i) {
        openEditor();
        hostIdle();
        closeEditor();
    }
    stop.store(true);
    automation.join();
    // With the other thread gone the parameters stand still, and a freshly opened editor must show
    // them exactly.
    openEditor();
    for (int i = 0; i < 9; ++i) {
        CControl* c = nullptr;
        // Samples one slider, one button and one knob; the remaining indices are skipped.
        switch (i) {
            case 0: c = editor->preGainSlider; break;
            case 3: c = editor->shaperSwitchButton; break;
            case 8: c = editor->postCutoffKnob; break;
            default: continue;
        }
        EXPECT_EQ(c->getValue(), effect->getParameter(i));
    }
}

}  // namespace
}  // namespace grizzlewick::testing
