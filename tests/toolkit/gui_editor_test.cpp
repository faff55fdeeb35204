// The editor bridge: the rectangle for the host, edits to the host, the idle passes, the host's
// idle request and the frame's lifetime.
#include <gtest/gtest.h>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

// A view that counts its destruction and draws a pixel.
class Probe : public CControl {
public:
    Probe(const CRect& r, int* deaths) : CControl(r), deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    void draw(CDrawContext* context) override {
        ++draws;
        context->setFillColor(CColor(9, 9, 9, 255));
        context->fillRect(size);
        setDirty(false);
    }
    // Tracks like a drawing control: every move lets the editor idle.
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override { return kMouseEventHandled; }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState&) override {
        setDirty(true);
        doIdleStuff();
        return kMouseEventHandled;
    }
    int draws = 0;

private:
    int* deaths;
};

TEST(GuiEditor, RegistersWithTheEffectAndReportsItsRectangle) {
    FakeEffect effect;
    auto* editor = new TestEditor(&effect);  // the effect deletes it
    EXPECT_EQ(effect.getEditor(), editor);
    EXPECT_TRUE(effect.getAeffect()->flags & vst::effFlagsHasEditor);
    vst::ERect* rect = nullptr;
    EXPECT_EQ(effect.dispatcher(vst::effEditGetRect, 0, 0, &rect, 0), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, 100);
    EXPECT_EQ(rect->bottom, 80);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getKnobMode(), 0);
    vst::VstKeyCode key{'a', 0, 0};
    EXPECT_FALSE(editor->onKeyDown(key));
    EXPECT_FALSE(editor->onKeyUp(key));
}

TEST(GuiEditor, BeginAndEndEditReachTheHostWithTheTag) {
    RecordingHost host;
    FakeEffect effect;
    TestEditor editor(&effect);
    CFrame* frame = editor.openFrame(CRect(0, 0, 50, 50));
    auto* control = new CControl(CRect(0, 0, 10, 10), &editor, 10);
    frame->addView(control);
    control->beginEdit();
    EXPECT_TRUE(control->isEditing());
    control->endEdit();
    EXPECT_FALSE(control->isEditing());
    control->forget();
    const auto edits = host.edits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(edits[0].index, 10);
    EXPECT_EQ(edits[1].opcode, vst::audioMasterEndEdit);
    EXPECT_EQ(edits[1].index, 10);
}

TEST(GuiEditor, DoIdleStuffRunsTheIdlePassRepaintsAndLetsTheHostBreathe) {
    RecordingHost host;
    FakeEffect effect;
    TestEditor editor(&effect);
    CFrame* frame = editor.openFrame(CRect(0, 0, 50, 50));
    int deaths = 0;
    auto* probe = new Probe(CRect(5, 5, 15, 15), &deaths);
    frame->addView(probe);
    probe->forget();
    editor.idle();
    const int drawsBefore = probe->draws;
    const int showsBefore = editor.window().showCount;
    // A host that answers audioMasterIdle with an editor idle request, as some do.
    int nested = 0;
    host.onCall = [&](vst::int32 opcode) {
        if (opcode == vst::audioMasterIdle) {
            editor.hostIdle();
            ++nested;
        }
    };
    const int idleBefore = editor.idlePasses;
    editor.window().mouseDown(8, 8, kLButton);
    editor.window().mouseMoved(9, 9, kLButton);
    editor.window().mouseMoved(30, 40, kLButton);
    editor.window().mouseUp(30, 40, kLButton);
    EXPECT_EQ(host.count(vst::audioMasterIdle), 2);
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(editor.idlePasses - idleBefore, 2);  // once per move; the nested request did nothing
    EXPECT_EQ(probe->draws - drawsBefore, 2);       // repainted at once, during the drag
    EXPECT_EQ(editor.window().showCount - showsBefore, 2);
    EXPECT_FALSE(editor.isInIdleStuff());
}

TEST(GuiEditor, HostIdlePumpsTheWindowFiresTimersAndRunsIdle) {
    RecordingHost host;
    FakeEffect effect;
    TestEditor editor(&effect);
    platform::setFakeClock(true);
    struct Ticks : CBaseObject {
        CMessageResult notify(CBaseObject*, const char* m) override {
            count += m == CVSTGUITimer::kMsgTimer;
            return kMessageNotified;
        }
        int count = 0;
    } ticks;
    auto* timer = new CVSTGUITimer(&ticks, 40, true);
    editor.hostIdle();  // no frame yet: only timers and idle
    EXPECT_EQ(editor.idlePasses, 1);
    editor.openFrame(CRect(0, 0, 20, 20));
    // Fake-clock timers due at the current time fire from the host's idle request too.
    platform::advanceFakeClock(40);
    EXPECT_EQ(ticks.count, 1);
    editor.hostIdle();
    EXPECT_EQ(editor.window().pumpCount, 1);
    EXPECT_EQ(editor.idlePasses, 2);
    timer->forget();
    platform::setFakeClock(false);
}

TEST(GuiEditor, CloseAndDestructionReleaseTheFrameAndItsViews) {
    FakeEffect effect;
    int deaths = 0;
    {
        TestEditor editor(&effect);
        EXPECT_TRUE(editor.open(nullptr));
        CFrame* frame = editor.openFrame(CRect(0, 0, 20, 20));
        auto* probe = new Probe(CRect(0, 0, 5, 5), &deaths);
        frame->addView(probe);
        probe->forget();
        editor.close();
        EXPECT_EQ(editor.getFrame(), nullptr);
        EXPECT_EQ(deaths, 1);
        editor.idle();  // nothing to do without a frame
        frame = editor.openFrame(CRect(0, 0, 20, 20));
        probe = new Probe(CRect(0, 0, 5, 5), &deaths);
        frame->addView(probe);
        probe->forget();
    }
    EXPECT_EQ(deaths, 2);
}

// Closes the editor from inside its own mouse handling, as a host may do while the control
// lets it idle during a drag.
class Closer : public CControl {
public:
    Closer(const CRect& r, AEffGUIEditor* editor, int* deaths) : CControl(r), editor(editor), deaths(deaths) {}
    ~Closer() override { ++*deaths; }
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override { return kMouseEventHandled; }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState&) override {
        editor->close();
        ++moves;
        return kMouseEventHandled;
    }
    AEffGUIEditor* editor;
    int* deaths;
    int moves = 0;
};

TEST(GuiEditor, ClosingFromInsideAGestureReleasesTheFrameAfterTheEvent) {
    FakeEffect effect;
    TestEditor editor(&effect);
    CFrame* frame = editor.openFrame(CRect(0, 0, 20, 20));
    int deaths = 0;
    auto* closer = new Closer(CRect(0, 0, 10, 10), &editor, &deaths);
    frame->addView(closer);
    closer->forget();
    auto& window = editor.window();
    window.mouseDown(5, 5, kLButton);
    window.mouseMoved(6, 6, kLButton);  // closes: frame and control go when the event is done
    EXPECT_EQ(editor.getFrame(), nullptr);
    EXPECT_EQ(deaths, 1);
    editor.hostIdle();  // nothing left to pump
}

TEST(GuiEditor, AutomaticFrameWithoutParentDrawsOffscreen) {
    FakeEffect effect;
    TestEditor editor(&effect);
    CFrame* frame = editor.openFrame(CRect(0, 0, 30, 20), nullptr, platform::WindowKind::automatic);
    EXPECT_FALSE(frame->isNativeWindow());
    EXPECT_EQ(frame->getSystemWindow(), nullptr);
    EXPECT_EQ(frame->getSurface().getWidth(), 30);
    EXPECT_EQ(frame->getSurface().getHeight(), 20);
}

}  // namespace
}  // namespace grizzlewick::testing
