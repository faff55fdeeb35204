// Reference counting: who holds what, and that every bitmap is released exactly once however
// many frames and controls used it.
#include <gtest/gtest.h>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

using platform::WindowKind;

// A control whose destruction is counted.
class CountedControl : public CControl {
public:
    CountedControl(const CRect& r, CBitmap* bg, int* deaths) : CControl(r, nullptr, 0, bg), deaths(deaths) {}
    ~CountedControl() override { ++*deaths; }

private:
    int* deaths;
};

TEST(RefCount, NewObjectsHoldOneAndEachOwnerItsOwn) {
    int deaths = 0;
    auto* bitmap = new CountedBitmap(4, 4, nullptr, &deaths);
    EXPECT_EQ(bitmap->getNbReference(), 1);
    int controlDeaths = 0;
    auto* control = new CountedControl(CRect(0, 0, 4, 4), bitmap, &controlDeaths);
    EXPECT_EQ(bitmap->getNbReference(), 2);
    EXPECT_EQ(control->getNbReference(), 1);

    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr, WindowKind::headless);
    EXPECT_TRUE(frame->addView(control));
    EXPECT_EQ(control->getNbReference(), 2);
    EXPECT_FALSE(frame->addView(control));  // once only
    EXPECT_EQ(control->getNbReference(), 2);
    frame->setBackground(bitmap);
    EXPECT_EQ(bitmap->getNbReference(), 3);

    control->forget();  // the creator's reference
    EXPECT_EQ(controlDeaths, 0);
    frame->forget();    // the frame's references to the control and the background
    EXPECT_EQ(controlDeaths, 1);
    EXPECT_EQ(bitmap->getNbReference(), 1);
    EXPECT_EQ(deaths, 0);
    bitmap->forget();
    EXPECT_EQ(deaths, 1);
}

TEST(RefCount, BitmapsSurviveAnyNumberOfFramesAndDieOnceAtTheEnd) {
    // As the editor does: six images loaded once, a new frame with ten controls per open.
    RecordingHost host;
    FakeEffect effect;
    int deaths[6] = {};
    std::vector<CBitmap*> images;
    for (int i = 0; i < 6; ++i) images.push_back(new CountedBitmap(30, 60, nullptr, &deaths[i]));
    {
        TestEditor editor(&effect);
        for (int open = 0; open < 5; ++open) {
            CFrame* frame = editor.openFrame(CRect(0, 0, 277, 340));  // forgets the previous frame
            frame->setBackground(images[0]);
            for (int i = 0; i < 4; ++i) {
                auto* s = new CHorizontalSlider(CRect(25, 18 + 30 * i, 259, 31 + 30 * i), &editor, i,
                                                CPoint(0, 0), 234, images[2], images[1]);
                frame->addView(s);
                s->forget();
            }
            for (int i = 0; i < 2; ++i) {
                auto* k = new CAnimKnob(CRect(16 + 200 * i, 173, 44 + 200 * i, 193), &editor, 6 + 2 * i,
                                        3, 20, images[4]);
                frame->addView(k);
                k->forget();
            }
            for (int i = 0; i < 2; ++i) {
                auto* w = new CHorizontalSwitch(CRect(6 + 200 * i, 153, 54 + 200 * i, 168), &editor,
                                                5 + 2 * i, images[5]);
                frame->addView(w);
                w->forget();
            }
            auto* b = new COnOffButton(CRect(88, 242, 190, 269.5), &editor, 3, images[3]);
            frame->addView(b);
            b->forget();
            auto* copy = static_cast<CControl*>(b->newCopy());  // a copy takes its own reference
            EXPECT_EQ(images[3]->getNbReference(), 3);
            copy->forget();
            frame->idle();
            EXPECT_EQ(images[1]->getNbReference(), 5);  // the editor's + four sliders
            EXPECT_EQ(images[4]->getNbReference(), 3);
            if (open % 2) editor.close();  // sometimes released at close, else by the next open
        }
        for (int d : deaths) EXPECT_EQ(d, 0);
    }  // the editor's destructor releases the last frame
    for (CBitmap* image : images) EXPECT_EQ(image->getNbReference(), 1);
    for (CBitmap* image : images) image->forget();
    for (int d : deaths) EXPECT_EQ(d, 1);
}

TEST(RefCount, ReplacingABitmapReleasesTheOldOne) {
    int deaths = 0;
    auto* a = new CountedBitmap(2, 2, nullptr, &deaths);
    auto* b = new CountedBitmap(2, 2, nullptr, &deaths);
    auto* slider = new CHorizontalSlider(CRect(0, 0, 10, 2), nullptr, 0, CPoint(0, 0), 10, a, a);
    EXPECT_EQ(a->getNbReference(), 3);
    slider->setHandle(b);
    slider->setBackground(b);
    EXPECT_EQ(a->getNbReference(), 1);
    EXPECT_EQ(b->getNbReference(), 3);
    slider->setBackground(b);  // the same again: no change
    EXPECT_EQ(b->getNbReference(), 3);
    slider->forget();
    EXPECT_EQ(b->getNbReference(), 1);
    a->forget();
    b->forget();
    EXPECT_EQ(deaths, 2);
}

TEST(RefCount, TheFrameHoldsTheTrackedViewDuringAGesture) {
    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr, WindowKind::headless);
    CBitmap* handle = solidBitmap(5, 5, kWhiteCColor);
    auto* slider = new CHorizontalSlider(CRect(0, 0, 50, 5), nullptr, 0, CPoint(0, 0), 50, handle, nullptr);
    slider->setFreeClick(true);
    frame->addView(slider);
    slider->forget();
    auto& window = *static_cast<platform::HeadlessWindow*>(frame->getPlatformWindow());
    window.mouseDown(10, 2, kLButton);
    EXPECT_EQ(slider->getNbReference(), 2);  // the frame's view reference and the gesture's
    window.mouseUp(10, 2, kLButton);
    EXPECT_EQ(slider->getNbReference(), 1);
    frame->forget();
    handle->forget();
}

}  // namespace
}  // namespace grizzlewick::testing
