// CPU time of the toolkit's idle pass on an editor-sized frame (277 x 340, the module's
// images, ten controls at the editor's places): with nothing dirty, with one slider whose
// value changed, with the 128 x 128 drawing area marked dirty (what every 40 ms idle tick of
// the open editor does), and a full repaint. Offscreen: the time to show the pixels on screen
// is not included.
#include <benchmark/benchmark.h>

#include "editor/toolkit/toolkit.h"

namespace grizzlewick {
namespace {

// 128 one-unit segments of width 2 with a colour change each, like the shaper curve control.
class Curve : public CControl {
public:
    Curve() : CControl(CRect(70, 103, 198, 231)) {}
    void draw(CDrawContext* context) override {
        context->setDrawMode(kAliasing);
        context->setLineWidth(2);
        for (int i = 0; i < 128; ++i) {
            context->setFrameColor(i == 40 ? CColor(0, 0, 255, 255) : CColor(233, 0, 0, 255));
            context->moveTo(CPoint(70 + i, 103 + 128 - i));
            context->lineTo(CPoint(71 + i, 103 + 128 - i));
        }
        setDirty(false);
    }
};

struct EditorFrame {
    EditorFrame() {
        for (int i = 0; i < 6; ++i) images[i] = new CBitmap(128 + i);
        frame = new CFrame(CRect(0, 0, 277, 340), nullptr, nullptr,
                           platform::WindowKind::headless);
        frame->setBackground(images[0]);
        const double tops[4] = {18, 48, 78, 280};
        for (int i = 0; i < 4; ++i)
            add(sliders[i] = new CHorizontalSlider(CRect(25, tops[i], 259, tops[i] + 13), nullptr, i,
                                                   CPoint(0, 0), 234, images[2], images[1]));
        add(new CAnimKnob(CRect(16, 173, 44, 193), nullptr, 6, 120, 20, images[5]));
        add(new CAnimKnob(CRect(230, 173, 258, 193), nullptr, 8, 120, 20, images[5]));
        add(new CHorizontalSwitch(CRect(6, 153, 54, 168), nullptr, 5, 4, 15, 4, images[4]));
        add(new CHorizontalSwitch(CRect(222, 153, 270, 168), nullptr, 7, 4, 15, 4, images[4]));
        add(new COnOffButton(CRect(88, 242, 190, 269.5), nullptr, 3, images[3]));
        add(curve = new Curve);
        frame->idle();
    }
    ~EditorFrame() {
        frame->forget();
        for (CBitmap* b : images) b->forget();
    }
    void add(CControl* control) {
        frame->addView(control);
        control->forget();
    }
    CBitmap* images[6];
    CFrame* frame;
    CHorizontalSlider* sliders[4];
    Curve* curve;
};

void BM_IdleNothingDirty(benchmark::State& state) {
    EditorFrame editor;
    for (auto _ : state) editor.frame->idle();
}
BENCHMARK(BM_IdleNothingDirty);

void BM_IdleOneSliderChanged(benchmark::State& state) {
    EditorFrame editor;
    float value = 0;
    for (auto _ : state) {
        value = value > 0.5f ? 0.25f : 0.75f;
        editor.sliders[0]->setValue(value);
        editor.frame->idle();
    }
}
BENCHMARK(BM_IdleOneSliderChanged);

void BM_IdleCurveAreaDirty(benchmark::State& state) {
    EditorFrame editor;
    for (auto _ : state) {
        editor.curve->setDirty(true);
        editor.frame->idle();
    }
}
BENCHMARK(BM_IdleCurveAreaDirty);

void BM_FullRepaint(benchmark::State& state) {
    EditorFrame editor;
    for (auto _ : state) {
        editor.frame->invalid();
        editor.frame->idle();
    }
}
BENCHMARK(BM_FullRepaint);

}  // namespace
}  // namespace grizzlewick
