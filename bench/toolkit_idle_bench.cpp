// CPU time of the toolkit's idle pass on the editor's panel without an effect (277 x 340, the
// module's images, the ten controls of the editor's layout table, the real shaper curve
// control among them): with nothing dirty, with one slider whose value changed, with the
// 128 x 128 shaper area marked dirty (what every 40 ms idle tick of the open editor does),
// and a full repaint. Offscreen: the time to show the pixels on screen is not included.
#include <benchmark/benchmark.h>

#include "editor/editor_layout.h"
#include "editor/my_ckick_shaper.h"
#include "resources/resource_ids.h"

namespace grizzlewick {
namespace {

struct EditorFrame {
    EditorFrame() {
        for (int i = 0; i < 6; ++i) images[i] = new CBitmap(kBackgroundImage + i);
        frame = new CFrame(CRect(0, 0, images[0]->getWidth(), images[0]->getHeight()), nullptr, nullptr,
                           platform::WindowKind::headless);
        frame->setBackground(images[0]);
        for (const ControlPlace& place : kEditorLayout) {
            CControl* control = makeControl(place, nullptr, imageOf(place.image), imageOf(place.handle), 0.0f);
            if (!slider) slider = dynamic_cast<CHorizontalSlider*>(control);
            if (!curve) curve = dynamic_cast<MyCKickShaper*>(control);
            frame->addView(control);
            control->forget();
        }
        curve->leftStep = 40;
        frame->idle();
    }
    ~EditorFrame() {
        frame->forget();
        for (CBitmap* b : images) b->forget();
    }
    CBitmap* imageOf(std::int32_t id) const { return id ? images[id - kBackgroundImage] : nullptr; }
    CBitmap* images[6];
    CFrame* frame;
    CHorizontalSlider* slider = nullptr;
    MyCKickShaper* curve = nullptr;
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
        editor.slider->setValue(value);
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
