// The editor's drawing cost, offscreen: one full redraw of the 277 × 340 panel with its ten
// controls, and one open editor's idle pass (the shaper curve control redrawn with its marked
// steps), the work of every 40 ms timer tick.
#include <benchmark/benchmark.h>

#include "editor/ad_editor.h"
#include "editor/my_ckick_shaper.h"
#include "editor/platform/platform_headless.h"
#include "plugin/zorblin_edit.h"
#include "tools/quiet_host.h"

namespace grizzlewick {
namespace {

using tools::quietHost;

// An effect with its editor open offscreen, for the length of one benchmark.
struct OpenEditor {
    OpenEditor() {
        platform::setDefaultWindowKind(platform::WindowKind::headless);
        effect = createEffectInstance(&quietHost);
        record = effect->getAeffect();
        record->dispatcher(record, vst::effEditOpen, 0, 0, nullptr, 0.0f);
        editor = static_cast<ADEditor*>(effect->getEditor());
        frame = editor->getFrame();
    }
    ~OpenEditor() {
        record->dispatcher(record, vst::effEditClose, 0, 0, nullptr, 0.0f);
        record->dispatcher(record, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    vst::AudioEffect* effect;
    vst::AEffect* record;
    ADEditor* editor;
    CFrame* frame;
};

void BM_EditorFullRedraw(benchmark::State& state) {
    OpenEditor open;
    for (auto _ : state) {
        open.frame->invalid();
        open.frame->idle();
        benchmark::DoNotOptimize(open.frame->getSurface().pixels().rgba[0]);
    }
    state.SetLabel("277 x 340, background and ten controls");
}
BENCHMARK(BM_EditorFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_EditorIdlePass(benchmark::State& state) {
    OpenEditor open;
    open.editor->idle();
    int step = 0;
    for (auto _ : state) {
        // The audio moves the marked steps between two ticks.
        open.editor->shaperControl->leftStep = step;
        open.editor->shaperControl->rightStep = 127 - step;
        step = (step + 1) % 128;
        open.editor->idle();
        benchmark::DoNotOptimize(open.frame->getSurface().pixels().rgba[0]);
    }
    state.SetLabel("one timer tick: the 128 x 128 shaper area repainted");
}
BENCHMARK(BM_EditorIdlePass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace grizzlewick
