// Renders a demo frame offscreen and writes it as a PNG: the module's six images with every
// stock control at the editor's places, a few values set, and a staircase of width-2 aliased
// line segments in the shaper area. Usage: grz_toolkit_demo out.png
#include <cstdio>

#include "editor/platform/platform_headless.h"
#include "editor/toolkit/toolkit.h"

namespace grizzlewick::tools {
namespace {

// A 128-step staircase in the 128 x 128 area at (70, 103), one short segment per step.
class Staircase : public CView {
public:
    Staircase() : CView(CRect(70, 103, 198, 231)) {}
    void draw(CDrawContext* context) override {
        context->setDrawMode(kAliasing);
        context->setLineWidth(2);
        for (int i = 0; i < 128; ++i) {
            const int entry = 128 - i - ((i / 16) % 2) * 8;  // a default curve with notches
            context->setFrameColor(i == 40 ? CColor(0, 0, 255, 255)
                                   : i == 90 ? CColor(0, 255, 0, 255)
                                             : CColor(233, 0, 0, 255));
            context->moveTo(CPoint(70 + i, 103 + entry));
            context->lineTo(CPoint(71 + i, 103 + entry));
        }
        setDirty(false);
    }
};

int runDemo(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    CBitmap* background = new CBitmap(128);
    CBitmap* track = new CBitmap(129);
    CBitmap* handle = new CBitmap(130);
    CBitmap* shaperSwitch = new CBitmap(131);
    CBitmap* filterType = new CBitmap(132);
    CBitmap* knob = new CBitmap(133);

    CFrame* frame = new CFrame(CRect(0, 0, 277, 340), nullptr, nullptr,
                               platform::WindowKind::headless);
    frame->setBackground(background);
    auto add = [frame](CControl* control, float value) {
        control->setValue(value);
        frame->addView(control);
        control->forget();
    };
    const float sliderValues[4] = {0.5f, 0.25f, 0.8f, 1.0f};
    const double sliderTops[4] = {18, 48, 78, 280};
    for (int i = 0; i < 4; ++i)
        add(new CHorizontalSlider(CRect(25, sliderTops[i], 259, sliderTops[i] + 13), nullptr, i,
                                  CPoint(0, 0), 234, handle, track, CPoint(0, 0), kLeft),
            sliderValues[i]);
    add(new CAnimKnob(CRect(16, 173, 44, 193), nullptr, 6, 120, 20, knob), 0.3f);
    add(new CAnimKnob(CRect(230, 173, 258, 193), nullptr, 8, 120, 20, knob), 0.9f);
    add(new CHorizontalSwitch(CRect(6, 153, 54, 168), nullptr, 5, 4, 15, 4, filterType), 1.0f / 3);
    add(new CHorizontalSwitch(CRect(222, 153, 270, 168), nullptr, 7, 4, 15, 4, filterType), 1.0f);
    add(new COnOffButton(CRect(88, 242, 190, 269.5), nullptr, 3, shaperSwitch), 1.0f);
    auto* staircase = new Staircase;
    frame->addView(staircase);
    staircase->forget();
    frame->idle();

    const bool written = platform::writePng(frame->getSurface().pixels(), argv[1]);
    frame->forget();
    for (CBitmap* b : {background, track, handle, shaperSwitch, filterType, knob}) b->forget();
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}

}  // namespace
}  // namespace grizzlewick::tools

int main(int argc, char** argv) { return grizzlewick::tools::runDemo(argc, argv); }
