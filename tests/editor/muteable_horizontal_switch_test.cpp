// The filter-type switch on its own: which image a value shows, what a click at each place
// selects, muting by a second click, and what the listener and the host hear.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/muteable_horizontal_switch.h"
#include "tests/editor/control_test_support.h"

namespace grizzlewick::testing {
namespace {

const CRect kSwitchRect(6, 153, 54, 168);  // 48 × 15, the editor's pre-filter switch
constexpr float kOneThird = static_cast<float>(1 / 3.0), kTwoThirds = static_cast<float>(2 / 3.0);

// A 48 × 60 strip whose every pixel tells its row (red = row, blue 77).
CBitmap* rowCodedStrip() {
    std::vector<std::uint8_t> px(48 * 60 * 4);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 48; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>(y * 48 + x) * 4];
            p[0] = static_cast<std::uint8_t>(y);
            p[1] = 0;
            p[2] = 77;
            p[3] = 255;
        }
    return new CBitmap(48, 60, px.data());
}

struct SwitchFrame : SingleControlFrame {
    explicit SwitchFrame(CBitmap* strip = rowCodedStrip())
        : SingleControlFrame(new CMuteableHorizontalSwitch(kSwitchRect, nullptr, 5, 4, 15, 3, strip,
                                                           CPoint(7, 9))) {
        control = static_cast<CMuteableHorizontalSwitch*>(frame->getView(0));
        if (strip) strip->forget();
        win = static_cast<platform::HeadlessWindow*>(frame->getPlatformWindow());
    }
    // The image shown: the strip row of the control's top-left pixel, over 15.
    int shownImage() {
        repaint();
        const CColor c = pixel(6, 153);
        return c.blue == 77 ? c.red / 15 : -1;
    }
    CMuteableHorizontalSwitch* control;
    platform::HeadlessWindow* win;
};

TEST(CMuteableHorizontalSwitch, ConstructionKeepsHeightAndPositionsAndDefaultsToZero) {
    SwitchFrame f;
    EXPECT_EQ(f.control->getFrameHeight(), 15);
    EXPECT_EQ(f.control->getMaxPositions(), 3);
    EXPECT_EQ(f.control->getDefaultValue(), 0.0f);
    EXPECT_EQ(f.control->getValue(), 0.0f);
    EXPECT_EQ(f.control->getTag(), 5);
    EXPECT_TRUE(f.control->isTypeOf("CMuteableHorizontalSwitch"));
    EXPECT_TRUE(f.control->isTypeOf("CHorizontalSwitch"));
    EXPECT_TRUE(f.control->isTypeOf("CControl"));
    EXPECT_EQ(f.control->getBackground()->getNbReference(), 1) << "the control's own reference";
}

TEST(CMuteableHorizontalSwitch, DrawsImageTruncOfThreeTimesTheValue) {
    struct Case {
        float value;
        int image;
    } cases[] = {{0.0f, 0}, {kOneThird, 1}, {kTwoThirds, 2}, {1.0f, 3}, {0.5f, 1},
                 {0.3333f, 0}, {0.99f, 2}, {0.6666f, 1}, {0.1f, 0}};
    for (const Case& c : cases) {
        SwitchFrame f;
        f.control->setValue(c.value);
        EXPECT_EQ(f.shownImage(), c.image) << c.value;
        EXPECT_FALSE(f.control->isDirty());
        // Whole image rows, the whole rectangle: the last row of the control shows image row
        // 15k + 14.
        EXPECT_EQ(f.pixel(53, 167).red, c.image * 15 + 14);
    }
}

// x − left of the click, the value before, the value after.
TEST(CMuteableHorizontalSwitch, ClickSelectsTheSegmentOrMutesTheSelectedOne) {
    struct Case {
        double offset;
        float before;
        float after;
    } cases[] = {
        {0, 0.0f, 0.0f},          {0, kTwoThirds, 0.0f},     // the left edge is position 0
        {0.01, 0.0f, kOneThird},  {8, 0.0f, kOneThird},     {16, 0.0f, kOneThird},
        {16.01, 0.0f, kTwoThirds}, {24, 1.0f, kTwoThirds},   {32, 0.0f, kTwoThirds},
        {32.5, 0.0f, 1.0f},       {47.99, kOneThird, 1.0f}, {48, 0.0f, 1.0f},
        {8, kOneThird, 0.0f},     {24, kTwoThirds, 0.0f},   {40, 1.0f, 0.0f},   // muted
        {40, kOneThird, 1.0f},                                                   // 1 → 3 directly
        {48, 1.0f, 0.0f},
        {75, 0.0f, 1.0f},         {75, 1.0f, 0.0f},          // beyond the right edge: position 3
        {-4, kTwoThirds, 0.0f},   {-4, 0.0f, 0.0f},         // left of the control: position 0
        {10, 0.5f, 0.0f},                                    // 0.5 shows position 1: muted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x - left " << c.offset << " from " << c.before);
        SwitchFrame f;
        f.control->setValue(c.before);
        CPoint where(6 + c.offset, 160);
        EXPECT_EQ(f.control->onMouseDown(where, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        EXPECT_EQ(f.control->getValue(), c.after);
        EXPECT_EQ(f.control->getSegmentWidth(), 16);
        const std::vector<RecordingEditor::Edit> expected = {{'b', 5}, {'v', 5}, {'e', 5}};
        EXPECT_EQ(f.editor.edits, expected) << "one notification per click, between begin and end";
    }
}

TEST(CMuteableHorizontalSwitch, ClicksThroughTheFrame) {
    SwitchFrame f;
    f.win->mouseDown(10, 160, kLButton);  // segment 1
    f.win->mouseUp(10, 160, kLButton);
    EXPECT_EQ(f.control->getValue(), kOneThird);
    EXPECT_EQ(f.frame->getMouseDownView(), nullptr) << "no gesture follows a click";
    f.win->mouseDown(10, 166, kLButton);  // the same segment, lower: muted
    EXPECT_EQ(f.control->getValue(), 0.0f);
    f.win->mouseDown(10, 155, kLButton | kControl);  // Ctrl: a plain click, no default gesture
    EXPECT_EQ(f.control->getValue(), kOneThird);
    f.win->mouseDown(50, 155, kLButton | kShift | kDoubleClick);
    EXPECT_EQ(f.control->getValue(), 1.0f);
    EXPECT_EQ(f.listener.values, (std::vector<float>{kOneThird, 0.0f, kOneThird, 1.0f}));
    EXPECT_EQ(f.shownImage(), 3);
}

TEST(CMuteableHorizontalSwitch, OtherButtonsAreNotHandledAndMovesAndUpsDoNothing) {
    SwitchFrame f;
    f.control->setValue(kTwoThirds);
    for (std::int32_t buttons : std::initializer_list<std::int32_t>{kRButton, kMButton, kRButton | kControl, 0}) {
        CPoint where(30, 160);
        EXPECT_EQ(f.control->onMouseDown(where, buttons), kMouseEventNotHandled);
        EXPECT_EQ(f.control->onMouseMoved(where, buttons | kLButton), kMouseEventHandled);
        EXPECT_EQ(f.control->onMouseUp(where, buttons | kLButton), kMouseEventHandled);
    }
    EXPECT_EQ(f.control->getValue(), kTwoThirds);
    EXPECT_TRUE(f.editor.edits.empty());
}

TEST(CMuteableHorizontalSwitch, WithoutAnImageNothingIsDrawnAndClicksStayDefined) {
    SwitchFrame f(nullptr);
    f.repaint();
    EXPECT_EQ(f.pixel(6, 153), CColor(0, 0, 0, 255));
    CPoint left(6, 160), inside(20, 160);
    f.control->onMouseDown(left, kLButton);
    EXPECT_EQ(f.control->getValue(), 0.0f);
    f.control->onMouseDown(inside, kLButton);
    EXPECT_EQ(f.control->getValue(), 1.0f);
}

}  // namespace
}  // namespace grizzlewick::testing
