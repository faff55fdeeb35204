// The horizontal switch's own behaviour, and what a derived switch relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

// Clicks and drags a four-position CHorizontalSwitch, then a subclass with its own drawing and
// toggling, and checks value, image and reports. The plain switch turns the mouse's x into one of
// four segments and stores position / 3. The subclass replaces draw() and onMouseDown() but still
// stores, frames and reports through the base's methods. Both draw from a strip with coded rows,
// so a pixel read after idle() tells which image is shown.
constexpr int kTag = 5;

struct SwitchFixture {
    SwitchFixture() : editor(&effect) {
        editor.openFrame(CRect(0, 0, 277, 340));
        strip = rowCodedBitmap(48, 60);  // 4 images of 15
        sw = new CHorizontalSwitch(CRect(6, 153, 54, 168), &editor, kTag, strip, CPoint(0, 0));
        editor.getFrame()->addView(sw);
        sw->forget();
    }
    ~SwitchFixture() { strip->forget(); }
    platform::HeadlessWindow& window() { return editor.window(); }

    RecordingHost host;
    FakeEffect effect;
    TestEditor editor;
    CBitmap* strip;
    CHorizontalSwitch* sw;
};

// 60 rows at the switch's height of 15 make four images, and so four positions.
TEST(Switch, TakesItsImagesAndPositionsFromTheStrip) {
    SwitchFixture f;
    EXPECT_EQ(f.sw->getHeightOfOneImage(), 15);
    EXPECT_EQ(f.sw->getNumSubPixmaps(), 4);
    EXPECT_EQ(f.sw->getPositionCount(), 4);
}

// A segment is 48 / 4 = 12 pixels wide and owns its left edge: 11.9 is segment 0, 12 is segment 1.
// The start of 0.5 lies between positions, so a click on any segment is a change.
TEST(Switch, ClickSelectsTheSegmentUnderTheMouse) {
    struct Case {
        double dx;
        float value;
    } cases[] = {{0, 0.0f}, {11.9, 0.0f}, {12, 1.0f / 3}, {30, 2.0f / 3}, {36, 1.0f}, {47.9, 1.0f}};
    for (const Case& c : cases) {
        SwitchFixture f;
        f.sw->setValue(0.5f);
        f.window().mouseDown(6 + c.dx, 160, kLButton);
        f.window().mouseUp(6 + c.dx, 160, kLButton);
        EXPECT_FLOAT_EQ(f.sw->getValue(), c.value) << c.dx;
        EXPECT_EQ(f.editor.changes.size(), 1u);
        EXPECT_EQ(f.host.count(vst::audioMasterBeginEdit), 1);
        EXPECT_EQ(f.host.count(vst::audioMasterEndEdit), 1);
    }
}

// x = 20 is 14 pixels in, segment 1; x = 200 would be segment 16 and is held to 3.
TEST(Switch, DraggingAlongTheRowKeepsSelecting) {
    SwitchFixture f;
    f.window().mouseDown(8, 160, kLButton);
    f.window().mouseMoved(20, 190, kLButton);  // below the row: x still counts
    f.window().mouseMoved(200, 160, kLButton);  // beyond the end: the last segment
    f.window().mouseUp(200, 160, kLButton);
    EXPECT_EQ(f.sw->getValue(), 1.0f);
    ASSERT_EQ(f.editor.changes.size(), 2u);  // the first click selected what was there
    EXPECT_FLOAT_EQ(f.editor.changes[0].value, 1.0f / 3);
}

TEST(Switch, DrawsTheImageOfItsPosition) {
    SwitchFixture f;
    for (int p = 0; p < 4; ++p) {
        f.sw->setValue(p / 3.0f);
        f.editor.idle();
        EXPECT_EQ(codedRow(f.editor.getFrame()->getSurface().getPixel(20, 153)), p * 15);
        EXPECT_EQ(codedRow(f.editor.getFrame()->getSurface().getPixel(20, 167)), p * 15 + 14);
    }
}

// A switch of the kind the editor derives: its own drawing and clicks on the base's value,
// tag, listener, edit framing and background.
class ThreeSegmentSwitch : public CHorizontalSwitch {
public:
    ThreeSegmentSwitch(const CRect& r, CControlListener* l, std::int32_t tag, CBitmap* bg)
        : CHorizontalSwitch(r, l, tag, bg, CPoint(0, 0)) {
        setDefaultValue(0);
    }
    void draw(CDrawContext* context) override {
        // Truncation works because the float nearest 1/3 lies just above it, so times 3 in double
        // it is slightly over 1; 2/3 rounds up as well. Image 0 means off, 1 to 3 a chosen
        // segment.
        const int k = static_cast<int>(3 * static_cast<double>(getValue()));
        if (getBackground()) getBackground()->draw(context, getViewSize(), CPoint(0, k * 15.0), 1);
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        if (!(buttons & kLButton)) return kMouseEventNotHandled;
        const double segment = getBackground()->getWidth() / 3.0;
        beginEdit();
        const int old = static_cast<int>(getValue() * 3.0);
        // Segments are 16 pixels wide and count from 1: 10 pixels in gives ceil(0.625) = 1. A
        // press exactly on the left edge gives 0, which is off.
        int p = static_cast<int>(std::ceil((where.x - getViewSize().left) / segment));
        if (p > 3) p = 3;
        // Choosing the current segment again switches to 0. setValue() only stores; valueChanged()
        // reports, and both stay inside the edit pair.
        setValue(p == old ? 0.0f : static_cast<float>(p / 3.0));
        valueChanged();
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    bool isTypeOf(const char* type) const override {
        // Passing other names on to the base keeps the answers for CHorizontalSwitch, CControl and
        // CView true.
        return std::string(type) == "ThreeSegmentSwitch" || CHorizontalSwitch::isTypeOf(type);
    }
};

TEST(Switch, ADerivedSwitchWorksOnTheBaseMachinery) {
    RecordingHost host;
    FakeEffect effect;
    TestEditor editor(&effect);
    editor.openFrame(CRect(0, 0, 277, 340));
    CBitmap* strip = rowCodedBitmap(48, 60);
    auto* sw = new ThreeSegmentSwitch(CRect(222, 153, 270, 168), &editor, 7, strip);
    EXPECT_EQ(strip->getNbReference(), 2);
    editor.getFrame()->addView(sw);
    sw->forget();
    for (const char* name : {"ThreeSegmentSwitch", "CHorizontalSwitch", "CControl", "CView"})
        EXPECT_TRUE(sw->isTypeOf(name)) << name;
    EXPECT_FALSE(sw->isTypeOf("CAnimKnob"));

    editor.window().mouseDown(222 + 10, 160, kLButton);  // segment 1
    // Treated as a drag, 40 pixels in would be segment 3 and the value 1.
    editor.window().mouseMoved(222 + 40, 160, kLButton);  // no moved events for this click
    editor.window().mouseUp(222 + 40, 160, kLButton);
    EXPECT_FLOAT_EQ(sw->getValue(), 1.0f / 3);
    editor.window().mouseDown(222 + 10, 160, kLButton);  // the same again: off
    EXPECT_EQ(sw->getValue(), 0.0f);
    editor.idle();
    EXPECT_EQ(codedRow(editor.getFrame()->getSurface().getPixel(230, 153)), 0);
    EXPECT_EQ(editor.changes.size(), 2u);
    EXPECT_EQ(host.count(vst::audioMasterBeginEdit), 2);
    EXPECT_EQ(host.count(vst::audioMasterEndEdit), 2);
    strip->forget();
}

}  // namespace
}  // namespace grizzlewick::testing
