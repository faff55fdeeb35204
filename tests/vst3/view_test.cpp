// The editor's view, offscreen: its size, one view at a time, the host's run loop driving it,
// gestures reaching the host's handler and host values moving the controls.
#include "editor/ad_editor.h"
#include "editor/my_ckick_shaper.h"
#include "editor/platform/platform_headless.h"
#include "editor/platform/platform_timer.h"
#include "editor/toolkit/frame.h"
#include "editor/toolkit/horizontal_slider.h"
#include "editor/toolkit/mouse.h"
#include "plugin/parameters.h"
#include "tests/vst3/component_fixture.h"
#include "tests/support/offscreen_editors.h"

namespace grizzlewick::testing {
namespace {

constexpr int kWidth = 277, kHeight = 340;  // the editor's background image

// Builds on the component fixture: SetUp gives a test a controller with a recording handler and
// one view, not yet attached. Tests that want the editor on show call attach(). A test that
// releases the view itself must set it to null or replace it.
class ViewTest : public ComponentTest {
protected:
    void SetUp() override {
        // Comes before the base SetUp and is left after the base TearDown, so the component's
        // whole life falls inside offscreen mode. window() relies on this for its cast to
        // HeadlessWindow.
        enterOffscreenEditors();
        ComponentTest::SetUp();
        ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
        view = controller->createView(kEditorViewName);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // The view holds a reference to the component, so it goes first. It is null when a test
        // has already released it or createView failed.
        if (view) view->release();
        if (controller) controller->setComponentHandler(nullptr);
        ComponentTest::TearDown();
        leaveOffscreenEditors();
    }

    EmbeddedEffect& effect() { return static_cast<vst3::EffectComponent*>(component)->effect(); }
    ADEditor& editor() {
        auto* base = static_cast<vst::AudioEffect*>(effect().record()->object);
        return *dynamic_cast<ADEditor*>(base->getEditor());
    }
    platform::HeadlessWindow& window() {
        return *static_cast<platform::HeadlessWindow*>(editor().getFrame()->getPlatformWindow());
    }
    // setFrame comes first because the view looks for the run loop in the frame as it attaches.
    // The parent is a made-up handle, which is enough offscreen. A failed ASSERT here leaves just
    // this helper; the calling test goes on.
    void attach(HostFrame& frame) {
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    }

    RecordingHandler handler;
    IPlugView* view = nullptr;
};

TEST_F(ViewTest, TheEditorsSizeAndPlatform) {
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, kWidth);
    EXPECT_EQ(size.bottom, kHeight);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    // A host may propose another size: the call succeeds and rewrites 500 x 500 to 277 x 340.
    ViewRect other{0, 0, 500, 500};
    EXPECT_EQ(view->checkSizeConstraint(&other), kResultTrue);
    EXPECT_EQ(other.right, kWidth);
    EXPECT_EQ(other.bottom, kHeight);
    EXPECT_EQ(view->onSize(&size), kResultOk);
    // onSize, by contrast, refuses a size that differs, here 300 wide instead of 277.
    ViewRect bigger{0, 0, 300, 340};
    EXPECT_EQ(view->onSize(&bigger), kResultFalse);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(effect().editorWindow(), nullptr);
}

// The view's three faces share one count; its last release frees it, and with it its
// reference to the component (which another view may then take).
TEST_F(ViewTest, EveryFaceCountsForTheOneViewWhichHoldsTheComponent) {
    // addRef returns the new count, so minus one is the count with the view alive. Once the view
    // is gone the count is one lower, and the later addRef returns that same number.
    const uint32 componentCount = component->addRef() - 1;
    component->release();
    void* timer = nullptr;
    void* events = nullptr;
    ASSERT_EQ(view->queryInterface(ITimerHandler::iid.data(), &timer), kResultOk);
    ASSERT_EQ(view->queryInterface(IEventHandler::iid.data(), &events), kResultOk);
    // createView gave one reference and the two queries one each, so this makes four. The releases
    // through alternating faces then count 3, 2, 1 and 0.
    EXPECT_EQ(static_cast<ITimerHandler*>(timer)->addRef(), 4u);
    EXPECT_EQ(static_cast<IEventHandler*>(events)->release(), 3u);
    EXPECT_EQ(static_cast<ITimerHandler*>(timer)->release(), 2u);
    EXPECT_EQ(static_cast<IEventHandler*>(events)->release(), 1u);
    EXPECT_EQ(view->release(), 0u);
    view = nullptr;
    EXPECT_EQ(component->addRef(), componentCount) << "the view's reference to the component is gone";
    component->release();
    view = controller->createView(kEditorViewName);
    EXPECT_NE(view, nullptr);
}

TEST_F(ViewTest, OneViewAtATime) {
    EXPECT_EQ(controller->createView(kEditorViewName), nullptr);
    EXPECT_EQ(controller->createView("other"), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    view->release();
    view = controller->createView(kEditorViewName);
    EXPECT_NE(view, nullptr);
}

TEST_F(ViewTest, TheHostsRunLoopDrivesTheEditorWhileAttached) {
    HostFrame frame(true);
    attach(frame);
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.timers[0].milliseconds, static_cast<std::uint64_t>(kEditorIdleMs));
    EXPECT_TRUE(frame.watches.empty());  // offscreen: no window-system connection to watch
    EXPECT_EQ(frame.references, 1);      // the run loop, held while attached
    const int pumps = window().pumpCount;
    frame.fireTimers();
    frame.fireTimers();
    EXPECT_EQ(window().pumpCount, pumps + 2);  // each tick is an idle pass
    // Has to happen inside the test body: frame is a local and is destroyed before TearDown
    // releases the view.
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.references, 0);
    EXPECT_FALSE(editor().isOpen());
}

TEST_F(ViewTest, WithoutARunLoopTheHostContextsIsUsedOrNone) {
    HostFrame bare(false);
    attach(bare);  // nothing to register with: shown all the same
    EXPECT_TRUE(editor().isOpen());
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(bare.references, 0);
}

TEST_F(ViewTest, ReleasedWithoutRemovedTheEditorClosesAndTheLoopIsLeft) {
    HostFrame frame(true);
    attach(frame);
    // The last release has to do the work of removed(). The editor is reached through the effect,
    // so it can still be asked afterwards. The null keeps TearDown from releasing again.
    view->release();
    view = nullptr;
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.references, 0);
    EXPECT_FALSE(editor().isOpen());
}

TEST_F(ViewTest, GesturesReachTheHostAndHostValuesMoveTheControls) {
    HostFrame frame(true);
    attach(frame);
    // A drag on the pre-gain slider (track 25 … 259, handle travel 206 pixels).
    window().mouseDown(60, 24, kLButton);
    window().mouseMoved(120, 24, kLButton);
    window().mouseMoved(170, 24, kLButton);
    window().mouseUp(170, 24, kLButton);
    // At least a begin, one perform and an end. This also guards the size() - 2 index below, which
    // picks the last perform before the closing end.
    ASSERT_GE(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits.front().kind, 'b');
    EXPECT_EQ(handler.edits.back().kind, 'e');
    for (const auto& e : handler.edits) EXPECT_EQ(e.id, static_cast<ParamID>(kPreGain));
    const double last = handler.edits[handler.edits.size() - 2].value;
    EXPECT_EQ(handler.edits[handler.edits.size() - 2].kind, 'p');
    EXPECT_EQ(static_cast<float>(last), effect().getParameter(kPreGain));  // the effect has it already
    EXPECT_EQ(controller->getParamNormalized(kPreGain), static_cast<float>(last));
    EXPECT_NE(last, 0.5);

    // Drawing on the shaper is not a parameter gesture; it goes into the effect's table.
    handler.edits.clear();
    // The expected result fits an entry of x - 70 and a value of y - 103 with the fractions
    // dropped: 100.7 gives entry 30, 150.2 gives 47. The staircase would have 98 there, so an
    // undrawn table fails.
    window().mouseDown(100.7, 150.2, kLButton);
    window().mouseUp(100.7, 150.2, kLButton);
    for (const auto& e : handler.edits) EXPECT_NE(e.id, static_cast<ParamID>(ADEditor::kShaperTag));
    const std::vector<unsigned char> block = savedState();
    std::int32_t entry30 = 0;
    // The table starts at word 8 and a word is 4 bytes, so entry 30 begins at byte 152.
    std::memcpy(&entry30, block.data() + (8 + 30) * 4, 4);
    EXPECT_EQ(entry30, 47);

    // The host sets a value: the control moves, the effect waits for process().
    const float before = effect().getParameter(kPrePan);
    ASSERT_EQ(controller->setParamNormalized(kPrePan, 0.2), kResultOk);
    EXPECT_FLOAT_EQ(editor().prePanSlider->getValue(), 0.2f);
    EXPECT_EQ(effect().getParameter(kPrePan), before);
    view->removed();
}

}  // namespace
}  // namespace grizzlewick::testing
