// An effect with its editor as a host gets it, opened offscreen: timers on the fake clock,
// mouse events injected into the headless window, every host request recorded.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "editor/ad_editor.h"
#include "editor/muteable_horizontal_switch.h"
#include "editor/my_ckick_shaper.h"
#include "editor/platform/platform_headless.h"
#include "editor/platform/platform_timer.h"
#include "tests/support/effect_fixture.h"
#include "tests/support/offscreen_editors.h"

namespace grizzlewick::testing {

class EditorTest : public EffectTest {
protected:
    void SetUp() override {
        enterOffscreenEditors();
        EffectTest::SetUp();
        editor = dynamic_cast<ADEditor*>(effect->getEditor());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        EffectTest::TearDown();
        leaveOffscreenEditors();
    }

    // The host's open request without a parent window: the frame draws offscreen.
    void openEditor() { ASSERT_EQ(dispatch(vst::effEditOpen, 0, 0, nullptr), 1); }
    void closeEditor() { dispatch(vst::effEditClose); }
    void hostIdle() { dispatch(vst::effEditIdle); }

    platform::HeadlessWindow& window() {
        return *static_cast<platform::HeadlessWindow*>(editor->getFrame()->getPlatformWindow());
    }
    // The surface after an idle pass has repainted everything that changed.
    CColor pixel(int x, int y) { return editor->getFrame()->getSurface().getPixel(x, y); }

    // A gesture: down at the first point, moved through the rest, up at the last.
    void drag(const std::vector<CPoint>& points, std::int32_t buttons) {
        window().mouseDown(points.front().x, points.front().y, buttons);
        for (std::size_t i = 1; i < points.size(); ++i) window().mouseMoved(points[i].x, points[i].y, buttons);
        window().mouseUp(points.back().x, points.back().y, buttons);
    }
    void click(double x, double y, std::int32_t buttons) { drag({CPoint(x, y)}, buttons); }

    std::int32_t effectEntry(int i) const { return effect->table[static_cast<std::size_t>(i)]; }
    std::int32_t mirrorEntry(int i) const { return editor->shaperControl->getTableEntry(i); }

    ADEditor* editor = nullptr;
};

}  // namespace grizzlewick::testing
