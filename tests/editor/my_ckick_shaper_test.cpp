// The shaper curve control on its own: the drawn curve and marked steps, the recorded mouse
// state, and the notifications it gives its listener.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "editor/my_ckick_shaper.h"
#include "tests/editor/control_test_support.h"

namespace grizzlewick::testing {
namespace {

const CRect kShaperRect(70, 103, 198, 231);
constexpr CColor kBlack(0, 0, 0, 255);

struct ShaperFrame : SingleControlFrame {
    ShaperFrame() : SingleControlFrame(new MyCKickShaper(kShaperRect, nullptr, 10, nullptr)) {
        shaper = static_cast<MyCKickShaper*>(frame->getView(0));
    }
    MyCKickShaper* shaper;
};

// Every pixel of the control's area: entry i is a two-pixel-high segment in column 70 + i
// with its lower pixel on row 103 + entry, cut to the control's rows 103 … 230; the colour
// tells the marked steps; everything else is the black background.
void expectCurve(const ShaperFrame& f, const std::vector<std::int32_t>& entries, int left, int right) {
    int wrong = 0;
    for (int i = 0; i < 128; ++i) {
        const CColor colour = i == left ? kBlue : i == right ? kGreen : kRed;
        const int lower = 103 + entries[static_cast<std::size_t>(i)];
        for (int y = 103; y <= 230; ++y) {
            const CColor expected = (y == lower || y == lower - 1) ? colour : kBlack;
            if (f.pixel(70 + i, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "entry " << i << " (value " << entries[static_cast<std::size_t>(i)] << ") row " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

std::vector<std::int32_t> defaultTable() {
    std::vector<std::int32_t> t(128);
    for (int i = 0; i < 128; ++i) t[static_cast<std::size_t>(i)] = 128 - i;
    return t;
}

TEST(MyCKickShaper, NewControlHoldsAndDrawsTheRisingStaircase) {
    ShaperFrame f;
    for (int i = 0; i < 128; ++i) EXPECT_EQ(f.shaper->getTableEntry(i), 128 - i);
    EXPECT_EQ(f.shaper->lastPoint, CPoint(0, 0));
    EXPECT_EQ(f.shaper->lastButtons, 0);
    EXPECT_FALSE(f.shaper->leftStep >= 0 && f.shaper->leftStep < 128) << "marks a step before any audio";
    EXPECT_FALSE(f.shaper->rightStep >= 0 && f.shaper->rightStep < 128);
    f.repaint();
    expectCurve(f, defaultTable(), -1, -1);
    // Entry 0 lies on the bottom edge (only its upper pixel is inside), entry 127 near the top.
    EXPECT_EQ(f.pixel(70, 230), kRed);
    EXPECT_EQ(f.pixel(70, 231), kBlack) << "nothing drawn outside the control";
    EXPECT_EQ(f.pixel(197, 102), kBlack);
    EXPECT_EQ(f.pixel(197, 103), kRed);
    EXPECT_EQ(f.pixel(197, 104), kRed);
    EXPECT_FALSE(f.shaper->isDirty()) << "draw ends with setDirty(false)";
}

TEST(MyCKickShaper, MarksTheLeftStepBlueAndTheRightStepGreen) {
    struct Case {
        int left, right;
    } cases[] = {{5, 9}, {7, 7}, {-1, 40}, {0, 127}, {128, -1}, {127, 0}};
    for (const Case& c : cases) {
        ShaperFrame f;
        f.shaper->leftStep = c.left;
        f.shaper->rightStep = c.right;
        f.repaint();
        SCOPED_TRACE(::testing::Message() << c.left << "/" << c.right);
        expectCurve(f, defaultTable(), c.left, c.right == c.left ? -1 : c.right);
    }
}

TEST(MyCKickShaper, KeepsAndDrawsEveryEntryAsGiven) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        ShaperFrame f;
        std::vector<std::int32_t> entries(128);
        for (int i = 0; i < 128; ++i) {
            // Also values outside 0 … 128: kept, and drawn where they fall (or not at all).
            const std::int32_t v = std::uniform_int_distribution<std::int32_t>(-3, 131)(random);
            entries[static_cast<std::size_t>(i)] = v;
            f.shaper->setTableEntry(i, v);
        }
        for (int i = 0; i < 128; ++i) EXPECT_EQ(f.shaper->getTableEntry(i), entries[static_cast<std::size_t>(i)]);
        f.repaint();
        expectCurve(f, entries, -1, -1);
    }
    ShaperFrame f;
    for (std::int32_t v : {-2147483647 - 1, -1, 128, 1000, 2147483647}) {
        f.shaper->setTableEntry(3, v);
        EXPECT_EQ(f.shaper->getTableEntry(3), v);
    }
}

TEST(MyCKickShaper, NameAndCopy) {
    ShaperFrame f;
    EXPECT_TRUE(f.shaper->isTypeOf("MyCKickShaper"));
    EXPECT_TRUE(f.shaper->isTypeOf("CControl"));
    EXPECT_TRUE(f.shaper->isTypeOf("CView"));
    EXPECT_FALSE(f.shaper->isTypeOf("CHorizontalSwitch"));
    f.shaper->setTableEntry(4, 77);
    f.shaper->lastPoint = CPoint(90, 140);
    f.shaper->leftStep = 3;
    f.shaper->rightStep = 8;
    auto* copy = static_cast<MyCKickShaper*>(f.shaper->newCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isTypeOf("MyCKickShaper"));
    EXPECT_EQ(copy->getViewSize().left, 70);
    EXPECT_EQ(copy->getViewSize().bottom, 231);
    EXPECT_EQ(copy->getListener(), &f.listener);
    EXPECT_EQ(copy->getTag(), 10);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(copy->getTableEntry(i), i == 4 ? 77 : 128 - i);
    EXPECT_EQ(copy->lastPoint, CPoint(90, 140));
    EXPECT_EQ(copy->leftStep, 3);
    EXPECT_EQ(copy->rightStep, 8);
    EXPECT_EQ(copy->getNbReference(), 1);
    copy->forget();
}

using Edit = RecordingEditor::Edit;

// One moved event straight to the control, as the frame sends it during a gesture.
TEST(MyCKickShaper, MovedEventsRecordPointsInsideTheRectangleEdgesIncluded) {
    struct Case {
        CPoint where;
        std::int32_t buttons;
        bool recorded;
        std::int32_t lastButtons;
    } cases[] = {
        {{100.7, 150.2}, kLButton, true, kLButton},
        {{70, 103}, kLButton, true, kLButton},                   // top-left corner
        {{198, 150}, kLButton, true, kLButton},                  // right edge
        {{150, 231}, kLButton, true, kLButton},                  // bottom edge
        {{198, 231}, kLButton | kShift, true, kLButton | kShift},
        {{199, 150}, kLButton, false, kLButton},                 // one unit beyond
        {{150, 232}, kLButton, false, kLButton},
        {{69, 150}, kLButton, false, kLButton},
        {{150, 102}, kLButton, false, kLButton},
        {{198.01, 150}, kLButton, false, kLButton},
        {{120, 120}, kLButton | kDoubleClick | 0x001, true, kLButton},  // masked with 0x3FE
        {{120, 120}, kLButton | kAlt | kControl | 0x100 | 0x200, true, kLButton | kAlt | kControl | 0x300},
        {{120, 120}, kRButton, false, kRButton},                 // no left button: state only
        {{120, 120}, kShift, false, kShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.where.x << "," << c.where.y << " buttons " << c.buttons);
        ShaperFrame f;
        f.shaper->lastPoint = CPoint(1, 2);
        CPoint where = c.where;
        EXPECT_EQ(f.shaper->onMouseMoved(where, c.buttons), kMouseEventHandled);
        EXPECT_EQ(f.shaper->lastButtons, c.lastButtons);
        EXPECT_EQ(f.shaper->lastPoint, c.recorded ? c.where : CPoint(1, 2));
        EXPECT_EQ(f.listener.values.size(), c.recorded ? 1u : 0u);
        // The editor idles on every event with the left button, inside or not.
        EXPECT_EQ(f.editor.idleStuff, (c.buttons & kLButton) ? 1 : 0);
        EXPECT_EQ(f.shaper->isDirty(), c.recorded);
    }
}

TEST(MyCKickShaper, LeftButtonGestureFromDownToUp) {
    ShaperFrame f;
    auto& win = *static_cast<platform::HeadlessWindow*>(f.frame->getPlatformWindow());
    win.mouseDown(100, 150, kLButton);
    EXPECT_EQ(f.frame->getMouseDownView(), f.shaper) << "the gesture belongs to the control";
    win.mouseMoved(250, 300, kLButton);  // outside: still this control's, nothing recorded
    win.mouseMoved(120.5, 110.25, kLButton);
    EXPECT_EQ(f.shaper->lastPoint, CPoint(120.5, 110.25));
    f.shaper->setValue(0.7f);
    win.mouseUp(260, 10, kLButton);
    EXPECT_EQ(f.frame->getMouseDownView(), nullptr);
    // Down and the inside move notify; the up notifies once more with the last point.
    const std::vector<Edit> expected = {{'b', 10}, {'v', 10}, {'v', 10}, {'e', 10}, {'v', 10}};
    EXPECT_EQ(f.editor.edits, expected);
    EXPECT_EQ(f.listener.values.back(), 0.0f) << "the value is 0 after the gesture";
    EXPECT_EQ(f.shaper->lastPoint, CPoint(120.5, 110.25));
    EXPECT_EQ(f.editor.idleStuff, 3);
}

TEST(MyCKickShaper, OtherButtonsStartNoGestureAndCtrlClickRecordsNothing) {
    for (std::int32_t buttons : std::initializer_list<std::int32_t>{kRButton, kMButton, kRButton | kShift, 0}) {
        ShaperFrame f;
        CPoint where(100, 150);
        EXPECT_EQ(f.shaper->onMouseDown(where, buttons), kMouseEventNotHandled);
        EXPECT_TRUE(f.editor.edits.empty());
        EXPECT_EQ(f.shaper->lastPoint, CPoint(0, 0));
        EXPECT_EQ(f.shaper->lastButtons, 0);
    }
    ShaperFrame f;
    auto& win = *static_cast<platform::HeadlessWindow*>(f.frame->getPlatformWindow());
    win.mouseDown(100, 150, kLButton | kControl);
    EXPECT_EQ(f.frame->getMouseDownView(), nullptr) << "no drag follows";
    win.mouseMoved(120, 160, kLButton | kControl);
    win.mouseUp(120, 160, kLButton | kControl);
    EXPECT_EQ(f.shaper->lastPoint, CPoint(0, 0));
    EXPECT_EQ(f.shaper->lastButtons, 0);
    EXPECT_EQ(f.editor.idleStuff, 0);
    // Framed by begin and end; the default-value check notifies since the value changed.
    const std::vector<Edit> expected = {{'b', 10}, {'v', 10}, {'e', 10}};
    EXPECT_EQ(f.editor.edits, expected);
}

}  // namespace
}  // namespace grizzlewick::testing
