// The on/off button with the editor's geometry: image 102 x 55, rectangle (88, 242, 190, 269.5).
#include <gtest/gtest.h>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

// Puts one on/off button into a small frame, drives it through a headless window and checks the
// pixels it draws and the edit calls that reach the host. Each test makes its own ButtonFixture,
// so value, surface and recorded calls start fresh. Mouse input goes in through click() or the
// window itself. Results come back through getValue(), the editor's changes and the host's edits,
// while rowAt() tells which image row landed on a surface row.
constexpr int kTag = 3;

struct ButtonFixture {
    ButtonFixture() : editor(&effect) {
        editor.openFrame(CRect(0, 0, 277, 340));
        CBitmap* image = rowCodedBitmap(102, 55);
        button = new COnOffButton(CRect(88, 242, 190, 269.5), &editor, kTag, image, 0);
        image->forget();
        editor.getFrame()->addView(button);
        // The frame took its own reference in addView, so the button member stays usable as long
        // as the frame holds the view.
        button->forget();
    }
    platform::HeadlessWindow& window() { return editor.window(); }
    void click(double x, double y, std::int32_t buttons = kLButton) {
        window().mouseDown(x, y, buttons);
        window().mouseUp(x, y, buttons);
    }
    int rowAt(int y) { return codedRow(editor.getFrame()->getSurface().getPixel(100, y)); }

    // Members are built in this order and destroyed in reverse: the editor needs the effect's
    // address in its constructor and must be gone before the effect.
    RecordingHost host;
    FakeEffect effect;
    TestEditor editor;
    COnOffButton* button;
};

TEST(Button, DrawsTheUpperHalfBelowOneAndTheLowerHalfAtOne) {
    struct Case {
        float value;
        int firstRow;
    } cases[] = {{0.0f, 0}, {0.5f, 0}, {0.9999f, 0}, {1.0f, 28}};
    for (const Case& c : cases) {
        ButtonFixture f;
        f.button->setValue(c.value);
        f.editor.idle();
        EXPECT_EQ(f.rowAt(241), -1);
        // 27 rows (242 … 268, centres below 269.5) from the half's first row, the 27.5 offset
        // taken at the pixel centres.
        for (int y = 242; y <= 268; ++y) EXPECT_EQ(f.rowAt(y), c.firstRow + (y - 242)) << c.value;
        EXPECT_EQ(f.rowAt(269), -1);
    }
}

TEST(Button, ClickTogglesBetweenZeroAndOne) {
    ButtonFixture f;
    const float expected[] = {1.0f, 0.0f, 1.0f};
    for (float v : expected) {
        f.click(100, 250);
        EXPECT_EQ(f.button->getValue(), v);
    }
    ASSERT_EQ(f.editor.changes.size(), 3u);
    const auto edits = f.host.edits();
    // Three clicks with three calls each: begin, automate, end. Click i therefore owns entries 3i
    // to 3i + 2.
    ASSERT_EQ(edits.size(), 9u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(edits[3 * i].opcode, vst::audioMasterBeginEdit);
        EXPECT_EQ(edits[3 * i + 1].opcode, vst::audioMasterAutomate);
        EXPECT_EQ(edits[3 * i + 1].opt, expected[i]);
        EXPECT_EQ(edits[3 * i + 2].opcode, vst::audioMasterEndEdit);
        EXPECT_EQ(edits[3 * i + 2].index, kTag);
    }
}

TEST(Button, AValueInBetweenTurnsOn) {
    ButtonFixture f;
    f.button->setValue(0.4f);
    f.click(100, 250);
    EXPECT_EQ(f.button->getValue(), 1.0f);
}

TEST(Button, ReleasingOutsideCancelsButClosesTheEdit) {
    ButtonFixture f;
    f.window().mouseDown(100, 250, kLButton);
    // y = 300 is below the button's bottom edge at 269.5, so the release that follows counts as
    // outside.
    f.window().mouseMoved(100, 300, kLButton);
    f.window().mouseUp(100, 300, kLButton);
    EXPECT_EQ(f.button->getValue(), 0.0f);
    EXPECT_TRUE(f.editor.changes.empty());
    EXPECT_EQ(f.host.count(vst::audioMasterBeginEdit), 1);
    EXPECT_EQ(f.host.count(vst::audioMasterEndEdit), 1);
}

TEST(Button, RightButtonDoesNothing) {
    ButtonFixture f;
    f.click(100, 250, kRButton);
    EXPECT_EQ(f.button->getValue(), 0.0f);
    EXPECT_TRUE(f.host.edits().empty());
}

}  // namespace
}  // namespace grizzlewick::testing
