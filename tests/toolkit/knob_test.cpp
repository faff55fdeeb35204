// The animated knob: which image a value shows, circular dragging, the default gesture and
// the wheel. Geometry of the editor's cutoff knobs: 28 x 20 at (16, 173), 120 images of 20.
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

// Puts a CAnimKnob in a test editor, sends mouse and wheel events to its window, and compares
// value, drawn image and reported edits with worked numbers. Setting a value directly reports
// nothing, and it shows on the surface once idle() has drawn it. A gesture leaves its changes in
// editor.changes and its begin, automate and end calls in host. The last test builds a knob alone,
// without editor or frame.
constexpr int kTag = 6;
constexpr double kCx = 30, kCy = 183;  // the knob's centre

struct KnobFixture {
    KnobFixture() : editor(&effect) {
        editor.openFrame(CRect(0, 0, 277, 340));
        CBitmap* strip = rowCodedBitmap(28, 2400);
        knob = new CAnimKnob(CRect(16, 173, 44, 193), &editor, kTag, 120, 20, strip, CPoint(0, 0));
        strip->forget();
        knob->setDefaultValue(0.5f);
        editor.getFrame()->addView(knob);
        // From here the frame holds the knob's only reference, so the pointer is valid while that
        // frame lives.
        knob->forget();
    }
    platform::HeadlessWindow& window() { return editor.window(); }
    // A point at `degrees` (counter-clockwise from the right, y up) around the centre.
    static CPoint at(double degrees, double radius = 8) {
        const double r = degrees * 3.14159265358979323846 / 180;
        // Window y grows downwards, hence the minus: 90 degrees gives (30, 175), above the centre.
        // A radius of 8 stays inside the knob's half height of 10, so a press there hits it.
        return CPoint(kCx + radius * std::cos(r), kCy - radius * std::sin(r));
    }
    void drag(std::initializer_list<double> angles, std::int32_t buttons = kLButton) {
        bool first = true;
        CPoint last;
        for (double a : angles) {
            last = at(a);
            if (first)
                window().mouseDown(last.x, last.y, buttons);
            else
                window().mouseMoved(last.x, last.y, buttons);
            first = false;
        }
        window().mouseUp(last.x, last.y, buttons);
    }

    RecordingHost host;
    FakeEffect effect;
    TestEditor editor;
    CAnimKnob* knob;
};

// The image is value * 119 rounded to the nearest: 0.3 gives 35.7, so 36, and 0.5 gives 59.5, so
// 60. The pair 0.004 (0.476) and 0.0043 (0.512) straddles the change from image 0 to 1.
TEST(Knob, ShowsTheNearestImageForTheValue) {
    KnobFixture f;
    struct Case {
        float value;
        int image;
    } cases[] = {{0.0f, 0}, {1.0f, 119}, {0.5f, 60}, {0.3f, 36}, {0.004f, 0}, {0.0043f, 1}, {0.996f, 119}};
    for (const Case& c : cases) {
        f.knob->setValue(c.value);
        EXPECT_EQ(f.knob->imageIndex(), c.image) << c.value;
        f.editor.idle();
        const CDrawSurface& s = f.editor.getFrame()->getSurface();
        // The knob's first and last rows show the image's first and last rows.
        EXPECT_EQ(codedRow(s.getPixel(20, 173)), c.image * 20) << c.value;
        EXPECT_EQ(codedRow(s.getPixel(20, 192)), c.image * 20 + 19) << c.value;
        EXPECT_EQ(codedRow(s.getPixel(20, 193)), -1) << c.value;
    }
}

// The arc runs 270 degrees clockwise from 225 to -45, so the value is (225 - degrees) / 270.
TEST(Knob, TheMousesAngleAroundTheCentreSetsTheValue) {
    struct Case {
        double degrees;
        float expected;
    } cases[] = {
        {225, 0.0f},            // down-left: the start of the arc
        {180, 45.0f / 270},     // left
        {90, 0.5f},             // top
        {0, 225.0f / 270},      // right
        {-45, 1.0f},            // down-right: the end of the arc
        {135, 90.0f / 270},
    };
    for (const Case& c : cases) {
        KnobFixture f;
        f.drag({c.degrees});
        EXPECT_NEAR(f.knob->getValue(), c.expected, 1e-5) << c.degrees;
    }
}

// Steps of 45 degrees give 1/6, 1/3, 1/2, 2/3 and 5/6. Those five changes plus begin and end make
// seven edits.
TEST(Knob, DragTurnsTheValueAndReportsEachChangeFramed) {
    KnobFixture f;
    f.drag({180, 135, 90, 45, 0});
    EXPECT_NEAR(f.knob->getValue(), 225.0 / 270, 1e-5);
    ASSERT_EQ(f.editor.changes.size(), 5u);
    for (std::size_t i = 1; i < f.editor.changes.size(); ++i)
        EXPECT_GT(f.editor.changes[i].value, f.editor.changes[i - 1].value);
    const auto edits = f.host.edits();
    ASSERT_EQ(edits.size(), 7u);
    EXPECT_EQ(edits.front().opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(edits.back().opcode, vst::audioMasterEndEdit);
    EXPECT_EQ(edits.back().index, kTag);
}

TEST(Knob, TheGapAtTheBottomHoldsTheNearerEnd) {
    KnobFixture f;
    f.drag({0, -30, -80});  // from 5/6 through the end into the gap (straight down is -90)
    EXPECT_EQ(f.knob->getValue(), 1.0f);
    // The new press at 200 jumps to 25 / 270; 240 and 265 lie before the start and would come out
    // negative.
    f.drag({200, 240, 265});  // from near 0 backwards into the gap
    EXPECT_EQ(f.knob->getValue(), 0.0f);
}

TEST(Knob, ShiftTurnsATenthAsFast) {
    KnobFixture f;
    f.drag({90});  // 0.5
    f.drag({90, 63}, kLButton | kShift);  // 27 degrees clockwise: 0.1 of the arc, a tenth of it
    EXPECT_NEAR(f.knob->getValue(), 0.51, 1e-5);
}

TEST(Knob, CtrlClickRestoresTheDefault) {
    KnobFixture f;
    f.knob->setValue(0.9f);
    const CPoint p = KnobFixture::at(180);
    // A plain press here would give 1/6. No mouseUp follows, so the end edit must come without
    // waiting for one.
    f.window().mouseDown(p.x, p.y, kLButton | kControl);
    f.window().mouseMoved(p.x + 5, p.y, kLButton | kControl);
    EXPECT_EQ(f.knob->getValue(), 0.5f);
    EXPECT_EQ(f.editor.changes.size(), 1u);
    EXPECT_EQ(f.host.count(vst::audioMasterBeginEdit), 1);
    EXPECT_EQ(f.host.count(vst::audioMasterEndEdit), 1);
}

TEST(Knob, WheelStepsTheValue) {
    KnobFixture f;
    f.knob->setValue(0.5f);
    f.window().wheel(kCx, kCy, -1);
    EXPECT_FLOAT_EQ(f.knob->getValue(), 0.4f);
    f.window().wheel(kCx, kCy, 1, kShift);
    EXPECT_FLOAT_EQ(f.knob->getValue(), 0.41f);
}

TEST(Knob, ClickOnTheCentreOrWithTheRightButtonChangesNothing) {
    KnobFixture f;
    f.knob->setValue(0.7f);
    f.window().mouseDown(kCx, kCy, kLButton);
    f.window().mouseUp(kCx, kCy, kLButton);
    // At 0 degrees a left press would give 225 / 270, so an unchanged 0.7 shows the right button
    // was ignored.
    f.window().mouseDown(kCx + 8, kCy, kRButton);
    EXPECT_EQ(f.knob->getValue(), 0.7f);
    EXPECT_TRUE(f.editor.changes.empty());
}

// With no image size given, the knob's height of 20 serves as one image, and 2400 / 20 makes 120.
TEST(Knob, FourArgumentFormCountsTheImagesOfTheStrip) {
    CBitmap* strip = rowCodedBitmap(28, 2400);
    auto* knob = new CAnimKnob(CRect(16, 173, 44, 193), nullptr, 0, strip);
    EXPECT_EQ(knob->getNumSubPixmaps(), 120);
    EXPECT_EQ(knob->getHeightOfOneImage(), 20);
    knob->forget();
    strip->forget();
}

}  // namespace
}  // namespace grizzlewick::testing
