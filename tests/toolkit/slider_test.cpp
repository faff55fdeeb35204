// The horizontal slider through injected mouse events, with the editor's geometry: track
// 234 x 13 at (25, 18), handle 28 x 13, handle range 234, so the handle travels 206 pixels.
#include <gtest/gtest.h>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

// Presses, drags and wheels a CHorizontalSlider in a test editor's window and compares value,
// pixels and host calls with numbers worked from the geometry. A gesture's changes reach
// editor.changes, the effect's parameters and, between a begin and an end edit, the host.
// setValue() alone reports nothing, and the surface follows it after idle(). Tests that count
// reports per case build a new fixture for each case.
constexpr int kTag = 2;

struct SliderFixture {
    explicit SliderFixture(bool freeClick = true) : editor(&effect) {
        editor.openFrame(CRect(0, 0, 277, 60));
        CBitmap* track = solidBitmap(234, 13, kTrack);
        CBitmap* handle = solidBitmap(28, 13, kHandle);
        slider = new CHorizontalSlider(CRect(25, 18, 259, 31), &editor, kTag, CPoint(0, 0), 234,
                                       handle, track, CPoint(0, 0), kLeft);
        track->forget();
        handle->forget();
        slider->setFreeClick(freeClick);
        slider->setDefaultValue(0.5f);
        editor.getFrame()->addView(slider);
        // The frame now holds the slider's only reference, so the pointer is good while the frame
        // lives.
        slider->forget();
    }
    platform::HeadlessWindow& window() { return editor.window(); }
    float value() const { return slider->getValue(); }

    RecordingHost host;
    FakeEffect effect;
    TestEditor editor;
    CHorizontalSlider* slider;
};

// The value whose handle centre sits at x.
float centreValue(double x) { return static_cast<float>((x - 25 - 14) / 206); }

// A begin followed directly by an end passes too. ASSERT_GE guards front() and back() against an
// empty list, but it leaves just this helper: the calling test goes on.
void expectEditsFramed(const std::vector<HostCall>& edits, vst::int32 tag) {
    ASSERT_GE(edits.size(), 2u);
    EXPECT_EQ(edits.front().opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(edits.front().index, tag);
    EXPECT_EQ(edits.back().opcode, vst::audioMasterEndEdit);
    EXPECT_EQ(edits.back().index, tag);
    for (std::size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i].opcode, vst::audioMasterAutomate);
        EXPECT_EQ(edits[i].index, tag);
    }
}

// The handle's left edge is 25 + 206 * value, so 0.5 puts it at 128. One pixel further out on
// either side shows the track, or the black frame where the handle touches an end of the slider.
TEST(Slider, HandleTravels206PixelsFromLeftToRight) {
    SliderFixture f;
    EXPECT_EQ(f.slider->getTravel(), 206);
    struct Case {
        float value;
        int handleLeft;
    } cases[] = {{0.0f, 25}, {1.0f, 231}, {0.5f, 128}};
    for (const Case& c : cases) {
        f.slider->setValue(c.value);
        f.editor.idle();
        const CDrawSurface& s = f.editor.getFrame()->getSurface();
        EXPECT_EQ(s.getPixel(c.handleLeft - 1, 24), c.handleLeft > 25 ? kTrack : kBlackCColor) << c.value;
        EXPECT_EQ(s.getPixel(c.handleLeft, 24), kHandle) << c.value;
        EXPECT_EQ(s.getPixel(c.handleLeft + 27, 24), kHandle) << c.value;
        EXPECT_EQ(s.getPixel(c.handleLeft + 28, 24), c.handleLeft < 231 ? kTrack : kBlackCColor) << c.value;
    }
}

// The value is (x - 39) / 206, held to 0 … 1: 100.8 gives 61.8 / 206 = 0.3, while 26 and 258 lie
// within half a handle of the ends and clamp. Starting from 0.25, which no case expects, makes
// every press a change.
TEST(Slider, FreeClickPutsTheHandleCentreUnderTheMouse) {
    struct Case {
        double x;
        float expected;
    } cases[] = {{39, 0.0f}, {142, 0.5f}, {245, 1.0f}, {100.8, centreValue(100.8)}, {26, 0.0f}, {258, 1.0f}};
    for (const Case& c : cases) {
        SliderFixture f;
        f.slider->setValue(0.25f);
        f.window().mouseDown(c.x, 24, kLButton);
        f.window().mouseUp(c.x, 24, kLButton);
        EXPECT_FLOAT_EQ(f.value(), c.expected) << c.x;
        // One report for the jump (none when it lands on the same value), framed.
        expectEditsFramed(f.host.edits(), kTag);
        EXPECT_EQ(f.editor.changes.size(), c.expected == 0.25f ? 0u : 1u);
    }
}

// Only x counts during the drag: x = 100 gives 61 / 206, about 0.296, even at y = 300. The release
// at -50 must not move the value either.
TEST(Slider, DragFollowsTheMouseAlsoOutsideAndReportsEveryChange) {
    SliderFixture f;
    f.window().mouseDown(142, 24, kLButton);  // 0.5
    f.window().mouseMoved(163.6, 24, kLButton);
    EXPECT_FLOAT_EQ(f.value(), 0.5f + 21.6f / 206);
    f.window().mouseMoved(100, 300, kLButton);  // far below the slider
    EXPECT_FLOAT_EQ(f.value(), centreValue(100));
    f.window().mouseMoved(100, 300, kLButton);  // no change: no report
    f.window().mouseMoved(900, 24, kLButton);
    EXPECT_EQ(f.value(), 1.0f);
    f.window().mouseUp(-50, -50, kLButton);
    EXPECT_EQ(f.value(), 1.0f);
    const std::vector<HostCall> edits = f.host.edits();
    expectEditsFramed(edits, kTag);
    ASSERT_EQ(f.editor.changes.size(), 4u);  // down, two moves, the clamp at 1
    ASSERT_EQ(edits.size(), 6u);
    // edits[0] is the begin, so the automate call for change i sits at i + 1.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(edits[i + 1].opt, f.editor.changes[i].value);
    EXPECT_EQ(f.effect.parameters[kTag], 1.0f);
    // After the gesture, moves change nothing.
    f.window().mouseMoved(142, 24, 0);
    EXPECT_EQ(f.value(), 1.0f);
}

// Pressing or releasing Shift moves the anchor to the current point. Measured from 142 instead,
// the 41.2 pixels with Shift would add 0.02, not 0.01; on release, the absolute position would
// jump to 144.2 / 206 = 0.7.
TEST(Slider, ShiftDragsAtATenthOfTheSpeedWithoutJumping) {
    SliderFixture f;
    f.window().mouseDown(142, 24, kLButton);                // 0.5
    f.window().mouseMoved(162.6, 24, kLButton | kShift);    // Shift pressed here: anchor, then move
    f.window().mouseMoved(183.2, 24, kLButton | kShift);    // 20.6 px at a tenth: +0.01
    EXPECT_NEAR(f.value(), 0.51, 1e-6);
    f.window().mouseMoved(183.2, 24, kLButton);             // Shift released: no jump
    EXPECT_NEAR(f.value(), 0.51, 1e-6);
    f.window().mouseMoved(203.8, 24, kLButton);             // full speed again: +0.1
    EXPECT_NEAR(f.value(), 0.61, 1e-6);
    f.window().mouseUp(203.8, 24, kLButton);
}

// A free click at 200 would give about 0.78, and a drag to 60 about 0.1. The three edits are
// begin, one automate with 0.5, and end.
TEST(Slider, CtrlClickRestoresTheDefaultAndStartsNoDrag) {
    SliderFixture f;
    f.slider->setValue(0.2f);
    f.editor.idle();  // drawn: not dirty
    f.window().mouseDown(200, 24, kLButton | kControl);
    f.window().mouseMoved(60, 24, kLButton | kControl);
    f.window().mouseUp(60, 24, kLButton | kControl);
    EXPECT_EQ(f.value(), 0.5f);
    ASSERT_EQ(f.editor.changes.size(), 1u);
    const std::vector<HostCall> edits = f.host.edits();
    ASSERT_EQ(edits.size(), 3u);
    expectEditsFramed(edits, kTag);
    EXPECT_EQ(edits[1].opt, 0.5f);
}

// Restoring an equal value still opens and closes an edit, with no automate between. idle() comes
// first so that the slider is no longer dirty from setValue().
TEST(Slider, CtrlClickAtTheDefaultOfADrawnSliderReportsNothing) {
    SliderFixture f;
    f.slider->setValue(0.5f);
    f.editor.idle();
    f.window().mouseDown(200, 24, kLButton | kControl);
    EXPECT_TRUE(f.editor.changes.empty());
    EXPECT_EQ(f.host.count(vst::audioMasterBeginEdit), 1);
    EXPECT_EQ(f.host.count(vst::audioMasterEndEdit), 1);
    EXPECT_EQ(f.host.count(vst::audioMasterAutomate), 0);
}

// Position 245 is worth 1.0 and the default 0.5, so the result tells which gesture ran.
TEST(Slider, OnlyExactlyLeftAndCtrlIsTheDefaultGesture) {
    for (std::int32_t buttons : {kLButton | kControl | kShift, kLButton | kControl | kAlt,
                                 kLButton | kControl | kDoubleClick}) {
        SliderFixture f;
        f.window().mouseDown(245, 24, buttons);
        EXPECT_EQ(f.value(), 1.0f) << buttons;  // a plain free click
        f.window().mouseUp(245, 24, buttons);
    }
}

// Not even an empty begin and end pair may reach the host.
TEST(Slider, RightButtonIsNotHandled) {
    SliderFixture f;
    f.slider->setValue(0.3f);
    f.window().mouseDown(245, 24, kRButton);
    f.window().mouseMoved(100, 24, kRButton);
    f.window().mouseUp(100, 24, kRButton);
    EXPECT_EQ(f.value(), 0.3f);
    EXPECT_TRUE(f.host.edits().empty());
}

// The press at 60 misses the handle yet still makes one begin and end, which is why both totals
// are 2. At 130 a free click would give 91 / 206; here the grab offset is kept, and 10.3 pixels
// add 0.05.
TEST(Slider, WithoutFreeClickOnlyTheHandleIsGrabbedAndItDoesNotJump) {
    SliderFixture f(false);
    f.slider->setValue(0.5f);  // handle 128 … 155
    f.window().mouseDown(60, 24, kLButton);
    f.window().mouseMoved(80, 24, kLButton);
    EXPECT_EQ(f.value(), 0.5f);
    f.window().mouseDown(130, 24, kLButton);  // near the handle's left end: no jump
    EXPECT_EQ(f.value(), 0.5f);
    f.window().mouseMoved(140.3, 24, kLButton);
    EXPECT_FLOAT_EQ(f.value(), 0.5f + 10.3f / 206);
    f.window().mouseUp(140.3, 24, kLButton);
    EXPECT_EQ(f.host.count(vst::audioMasterBeginEdit), 2);
    EXPECT_EQ(f.host.count(vst::audioMasterEndEdit), 2);
}

// One unit is 0.1, or 0.01 with Shift: 0.5, 0.6, 0.58, then 1.58 clamped to 1. The fourth turn
// changes nothing but is still framed, so there are four pairs and three reports.
TEST(Slider, WheelStepsAndClamps) {
    SliderFixture f;
    f.slider->setValue(0.5f);
    f.window().wheel(100, 24, 1);
    EXPECT_FLOAT_EQ(f.value(), 0.6f);
    f.window().wheel(100, 24, -2, kShift);
    EXPECT_FLOAT_EQ(f.value(), 0.58f);
    f.window().wheel(100, 24, 10);
    EXPECT_EQ(f.value(), 1.0f);
    f.window().wheel(100, 24, 1);  // already at 1: no report
    EXPECT_EQ(f.editor.changes.size(), 3u);
    EXPECT_EQ(f.host.count(vst::audioMasterBeginEdit), 4);
    EXPECT_EQ(f.host.count(vst::audioMasterEndEdit), 4);
}

// Here the left edge is 25 + 206 * (1 - value). The slider needs neither frame nor listener to
// answer.
TEST(Slider, RightStyleMirrorsTheValue) {
    CBitmap* handle = solidBitmap(28, 13, kHandle);
    auto* slider = new CHorizontalSlider(CRect(25, 18, 259, 31), nullptr, 0, CPoint(0, 0), 234,
                                         handle, nullptr, CPoint(0, 0), kRight);
    slider->setValue(0.0f);
    EXPECT_EQ(slider->getHandleRect().left, 231);
    slider->setValue(1.0f);
    EXPECT_EQ(slider->getHandleRect().left, 25);
    slider->forget();
    handle->forget();
}

}  // namespace
}  // namespace grizzlewick::testing
