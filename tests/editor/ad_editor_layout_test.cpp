// The editor's window: construction, the ten controls that open builds, close, idle and the
// timer, and the lifetime of its images, frames and controls over many open/close cycles.
#include <malloc.h>

#include <cmath>

#include "tests/editor/editor_fixture.h"

namespace grizzlewick::testing {
namespace {

using EditorLayout = EditorTest;

// One control as open should build it: its class, place, tag, image and default value.
struct ExpectedControl {
    CControl* control;
    const char* type;
    CRect rect;
    // Tags 0 to 8 are the indexes of the parameters the controls show; the shaper graph has tag 10
    // and shows the table instead.
    std::int32_t tag;
    CBitmap* image;
    float defaultValue;
};

// `values` are the parameters the effect held at the open; the editor listens to every control.
void expectControl(const ExpectedControl& e, const float* values, ADEditor* editor) {
    CControl* control = e.control;
    EXPECT_TRUE(control->isTypeOf(e.type));
    const CRect& r = control->getViewSize();
    EXPECT_EQ(r.left, e.rect.left);
    EXPECT_EQ(r.top, e.rect.top);
    EXPECT_EQ(r.right, e.rect.right);
    EXPECT_EQ(r.bottom, e.rect.bottom);
    EXPECT_EQ(control->getTag(), e.tag);
    EXPECT_EQ(control->getListener(), editor);
    EXPECT_EQ(control->getBackground(), e.image);
    EXPECT_EQ(control->getNbReference(), 1) << "the frame's reference alone";
    // The shaper graph has no entry in values, so its value is not compared and the -1 in its row
    // is only a filler.
    if (e.tag < 9) {
        EXPECT_EQ(control->getValue(), values[e.tag]);
        EXPECT_EQ(control->getDefaultValue(), e.defaultValue);
    }
}

// The settings that set the sliders, the knobs and the filter type switches apart.
void expectEachKindsSettings(const ADEditor* editor) {
    for (CHorizontalSlider* s : {editor->preGainSlider, editor->prePanSlider, editor->postGainSlider, editor->wetDrySlider}) {
        EXPECT_TRUE(s->getFreeClick());
        EXPECT_EQ(s->getHandle(), editor->sliderHandleBitmap);
        EXPECT_EQ(s->getStyle() & kLeft, kLeft);
        // The handle can move by the track's width less its own: 234 - 28 = 206.
        EXPECT_EQ(s->getTravel(), 206);
    }
    for (CAnimKnob* k : {editor->preCutoffKnob, editor->postCutoffKnob}) {
        // These two must multiply to the height of the knob image, 120 * 20 = 2400, or the knob
        // would draw parts of two pictures.
        EXPECT_EQ(k->getNumSubPixmaps(), 120);
        EXPECT_EQ(k->getHeightOfOneImage(), 20);
    }
    for (CMuteableHorizontalSwitch* s : {editor->preFilterTypeSwitch, editor->postFilterTypeSwitch}) {
        // The 48 x 60 image holds four frames of 15, one more than the three positions a user can
        // choose.
        EXPECT_EQ(s->getFrameHeight(), 15);
        EXPECT_EQ(s->getMaxPositions(), 3);
    }
}

TEST_F(EditorLayout, BeforeTheFirstOpen) {
    vst::ERect* rect = nullptr;
    // The host hands over the address of a pointer, and the editor points it at its own rectangle.
    // This has to work before any open, since a host asks for the size to make its window.
    ASSERT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 340);
    EXPECT_EQ(rect->right, 277);
    EXPECT_EQ(record->flags & vst::effFlagsHasEditor, vst::effFlagsHasEditor);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_FALSE(editor->isOpen());
    ASSERT_NE(editor->getIdleTimer(), nullptr);
    EXPECT_TRUE(editor->getIdleTimer()->isRunning());
    // The timer has three periods: 240 ms before the first open, 40 ms while open and 950 ms after
    // a close.
    EXPECT_EQ(editor->getIdleTimer()->getFireTime(), 240u);
    // Idle requests and ticks of a never-opened editor do nothing (and the steps are not
    // copied anywhere: there is no control).
    std::vector<float> l(64, 0.5f), r(64, 0.5f), ol, orr;
    process(l, r, ol, orr);
    hostIdle();
    // 1000 ms covers four firings of the 240 ms timer, so ticks without a frame are really
    // exercised.
    platform::advanceFakeClock(1000);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->shaperControl, nullptr);
    EXPECT_EQ(host.count(vst::audioMasterIdle), 0);
}

TEST_F(EditorLayout, ImagesAreLoadedOnceInTheirOrderAndHeldOnce) {
    CBitmap* images[] = {editor->backgroundBitmap, editor->sliderTrackBitmap, editor->sliderHandleBitmap,
                         editor->shaperSwitchBitmap, editor->knobBitmap, editor->filterTypeBitmap};
    // The order is the load order, in which the knob image 133 comes before the filter type image
    // 132.
    const std::int32_t ids[] = {128, 129, 130, 131, 133, 132};
    const int sizes[][2] = {{277, 340}, {234, 13}, {28, 13}, {102, 55}, {28, 2400}, {48, 60}};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(images[i], nullptr);
        EXPECT_EQ(images[i]->getResourceId(), ids[i]);
        EXPECT_EQ(ADEditor::kImageLoadOrder[i], ids[i]);
        EXPECT_EQ(images[i]->getWidth(), sizes[i][0]);
        EXPECT_EQ(images[i]->getHeight(), sizes[i][1]);
        EXPECT_EQ(images[i]->getNbReference(), 1);
    }
    openEditor();
    // The frame holds the background; every control its own images.
    const int held[] = {2, 5, 5, 2, 3, 3};
    // Each count is the editor's own reference plus one for each user: the background has the
    // frame (1 + 1), track and handle the four sliders (1 + 4), the shaper switch its button (1 +
    // 1), knob and filter type image two controls each (1 + 2).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(images[i]->getNbReference(), held[i]) << ids[i];
    closeEditor();
    openEditor();
    CBitmap* again[] = {editor->backgroundBitmap, editor->sliderTrackBitmap, editor->sliderHandleBitmap,
                        editor->shaperSwitchBitmap, editor->knobBitmap, editor->filterTypeBitmap};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(again[i], images[i]) << "the same six objects";
    // The same counts after a second open show that the close gave everything back; otherwise the
    // track would stand at 5 + 4 = 9.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(images[i]->getNbReference(), held[i]) << ids[i];
    closeEditor();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(images[i]->getNbReference(), 1) << ids[i];
}

TEST_F(EditorLayout, OpenBuildsTheTenControlsInOrderWithTheirPlacesTagsImagesAndValues) {
    // Parameters away from their defaults, so that every value visibly comes from the effect.
    const float values[9] = {0.1f, 0.2f, 0.3f, 0.0f, 0.45f, 2 / 3.0f, 0.7f, 1.0f, 0.9f};
    for (int i = 0; i < 9; ++i) record->setParameter(record, i, values[i]);
    // 37 and 129 share no factor, so the 128 entries are all different and stay within 0 to 128.
    // An entry copied to the wrong place therefore shows up.
    for (int i = 0; i < 128; ++i) effect->table[static_cast<std::size_t>(i)] = (i * 37) % 129;
    openEditor();
    CFrame* frame = editor->getFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(frame->getViewSize().right, 277);
    EXPECT_EQ(frame->getViewSize().bottom, 340);
    EXPECT_EQ(frame->getBackground(), editor->backgroundBitmap);
    EXPECT_EQ(frame->getEditor(), editor);
    EXPECT_EQ(editor->getIdleTimer()->getFireTime(), 40u);

    // The rows stand in creation order. Every rectangle with an image has the size of one frame of
    // it: sliders 234 x 13, knobs 28 x 20, filter switches 48 x 15, and the button 102 x 27.5,
    // half of its 55 pixel image. The graph is 128 x 128, one pixel for each table entry.
    const ExpectedControl expected[] = {
        {editor->preGainSlider, "CHorizontalSlider", {25, 18, 259, 31}, 0, editor->sliderTrackBitmap, 0.5f},
        {editor->prePanSlider, "CHorizontalSlider", {25, 48, 259, 61}, 1, editor->sliderTrackBitmap, 0.5f},
        {editor->postGainSlider, "CHorizontalSlider", {25, 78, 259, 91}, 2, editor->sliderTrackBitmap, 0.5f},
        {editor->wetDrySlider, "CHorizontalSlider", {25, 280, 259, 293}, 4, editor->sliderTrackBitmap, 1.0f},
        {editor->preCutoffKnob, "CAnimKnob", {16, 173, 44, 193}, 6, editor->knobBitmap, 0.5f},
        {editor->postCutoffKnob, "CAnimKnob", {230, 173, 258, 193}, 8, editor->knobBitmap, 0.5f},
        {editor->preFilterTypeSwitch, "CMuteableHorizontalSwitch", {6, 153, 54, 168}, 5, editor->filterTypeBitmap, 0.0f},
        {editor->postFilterTypeSwitch, "CMuteableHorizontalSwitch", {222, 153, 270, 168}, 7, editor->filterTypeBitmap, 0.0f},
        {editor->shaperSwitchButton, "COnOffButton", {88, 242, 190, 269.5}, 3, editor->shaperSwitchBitmap, 1.0f},
        {editor->shaperControl, "MyCKickShaper", {70, 103, 198, 231}, 10, nullptr, -1.0f},
    };
    // An assertion, so that the loop below never asks for a view that isn't there.
    ASSERT_EQ(frame->getNbViews(), 10);
    for (int i = 0; i < 10; ++i) {
        // Failures inside expectControl report a line of that helper; the trace adds which control
        // was being checked.
        SCOPED_TRACE(expected[i].type + std::string(" tag ") + std::to_string(expected[i].tag));
        ASSERT_NE(expected[i].control, nullptr);
        EXPECT_EQ(frame->getView(i), expected[i].control) << "creation order";
        expectControl(expected[i], values, editor);
    }
    expectEachKindsSettings(editor);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(mirrorEntry(i), (i * 37) % 129) << i;
}

TEST_F(EditorLayout, CloseSlowsTheTimerAndLeavesNothingInUse) {
    openEditor();
    CFrame* frame = editor->getFrame();
    frame->remember();  // to see the editor let go of it
    closeEditor();
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->getIdleTimer()->getFireTime(), 950u);
    EXPECT_TRUE(editor->getIdleTimer()->isRunning());
    EXPECT_EQ(editor->getFrame(), nullptr);
    // The controls belong to the frame and normally die with it, so the editor has to clear its
    // pointers to them as well.
    EXPECT_EQ(editor->shaperControl, nullptr);
    EXPECT_EQ(editor->preGainSlider, nullptr);
    EXPECT_EQ(frame->getNbReference(), 1) << "released at close";
    // Ticks, idle requests, parameter changes and a refresh reach nothing of it.
    record->setParameter(record, kPreGain, 0.3f);
    dispatch(vst::effSetChunk, 0, 0, nullptr, 0);  // rejected block: defaults and a refresh
    // The index is set to a known value just before the refresh, so that a refresh which moved it
    // would show in the check below.
    record->setParameter(record, kTableIndex, 5.0f);
    record->setParameter(record, kEditorRefresh, 0.0f);
    hostIdle();
    // Long enough for five firings of the 950 ms timer.
    platform::advanceFakeClock(5000);
    EXPECT_EQ(effect->tableIndex, 5) << "a closed editor reads no table";
    EXPECT_EQ(frame->getNbViews(), 10);
    frame->forget();
    // The rejected block above put the parameters back to their defaults, so the value has to be
    // set again before the open can show it.
    record->setParameter(record, kPreGain, 0.3f);
    openEditor();
    EXPECT_EQ(editor->preGainSlider->getValue(), 0.3f) << "read at open";
    EXPECT_EQ(editor->getIdleTimer()->getFireTime(), 40u);
}

TEST_F(EditorLayout, OpenCloseOpenBuildsANewFrameWithTheEffectsValuesOfThatMoment) {
    openEditor();
    CFrame* first = editor->getFrame();
    // Keeping the old frame alive also keeps its address taken. Without this the new frame could
    // be allocated in the same place, and the pointer comparison below would fail by chance.
    first->remember();
    MyCKickShaper* firstShaper = editor->shaperControl;
    firstShaper->remember();
    closeEditor();
    record->setParameter(record, kPostCutoff, 0.125f);
    // A table entry is written in two steps, first the index and then the value, so the order
    // matters.
    record->setParameter(record, kTableIndex, 64.0f);
    record->setParameter(record, kTableValue, 3.0f);
    openEditor();
    EXPECT_NE(editor->getFrame(), first);
    EXPECT_NE(editor->shaperControl, firstShaper);
    EXPECT_EQ(editor->postCutoffKnob->getValue(), 0.125f);
    EXPECT_EQ(mirrorEntry(64), 3);
    // The default table holds 128 - i at entry i. The old graph must still show that 64, because
    // the 3 was written after it was closed.
    EXPECT_EQ(firstShaper->getTableEntry(64), 128 - 64) << "the old control is left alone";
    firstShaper->forget();
    first->forget();
}

TEST_F(EditorLayout, ASecondOpenWithoutCloseReplacesTheFrame) {
    openEditor();
    CFrame* first = editor->getFrame();
    first->remember();
    openEditor();
    EXPECT_NE(editor->getFrame(), first);
    // Only the test's own reference is left; a frame dropped without release would still count 2.
    EXPECT_EQ(first->getNbReference(), 1);
    EXPECT_TRUE(editor->isOpen());
    first->forget();
}

// uordblks counts the bytes that glibc's malloc has handed out and not got back, so freed memory
// it keeps for reuse doesn't look like growth.
size_t heapInUse() { return mallinfo2().uordblks; }

TEST_F(EditorLayout, HundredOpenCloseCyclesKeepMemoryFlatAndTheImagesHeldOnce) {
    for (int i = 0; i < 3; ++i) {  // first use of everything allocated lazily
        openEditor();
        hostIdle();
        closeEditor();
    }
    const size_t before = heapInUse();
    for (int i = 0; i < 100; ++i) {
        openEditor();
        hostIdle();
        // One full period of the open editor's timer, so that each cycle includes a tick as well
        // as a host idle.
        platform::advanceFakeClock(40);
        closeEditor();
    }
    // The allowance of 64 KiB over 100 cycles is about 655 bytes a cycle, so even a small object
    // leaked several times per open would be noticed.
    const size_t after = heapInUse();
    // One frame alone is its 277 × 340 × 4 surface, 376 kB: a leak of one per cycle is 37 MB.
    EXPECT_LT(after, before + 64 * 1024) << before << " -> " << after;
    CBitmap* images[] = {editor->backgroundBitmap, editor->sliderTrackBitmap, editor->sliderHandleBitmap,
                         editor->shaperSwitchBitmap, editor->knobBitmap, editor->filterTypeBitmap};
    for (CBitmap* image : images) EXPECT_EQ(image->getNbReference(), 1);
}

// An instance whose editor never opens costs no pixels; every open editor of the process draws
// from one decoded copy of each image, taken at open and released with the last editor.
TEST_F(EditorLayout, PixelsAreTakenAtOpenAndSharedByEveryEditor) {
    using toolkit::heldResourceImages;
    auto* other = static_cast<ZorblinEdit*>(createEffectInstance(&RecordingHost::callback));
    ASSERT_NE(other, nullptr);
    // The fixture's dispatch speaks to its own effect only, so the second instance is driven
    // through its own record.
    vst::AEffect* otherRecord = other->getAeffect();
    auto* otherEditor = static_cast<ADEditor*>(other->getEditor());
    EXPECT_EQ(heldResourceImages(), 0) << "two editors, never opened";

    openEditor();
    EXPECT_EQ(heldResourceImages(), 6) << "before the first idle";
    otherRecord->dispatcher(otherRecord, vst::effEditOpen, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(heldResourceImages(), 6);
    // Equal pointers, not just equal contents: both bitmaps must use the same decoded pixels.
    EXPECT_EQ(otherEditor->knobBitmap->getPixels(), editor->knobBitmap->getPixels());
    EXPECT_EQ(otherEditor->backgroundBitmap->getPixels(), editor->backgroundBitmap->getPixels());

    // The second instance goes first, completely, which shows that its end doesn't take the pixels
    // away from the editor still open.
    otherRecord->dispatcher(otherRecord, vst::effEditClose, 0, 0, nullptr, 0.0f);
    otherRecord->dispatcher(otherRecord, vst::effClose, 0, 0, nullptr, 0.0f);
    closeEditor();
    EXPECT_EQ(heldResourceImages(), 6) << "a closed editor keeps its images";
    dispatch(vst::effClose);
    // effClose destroys the effect together with its record, so the pointer must not be used
    // again.
    record = nullptr;
    EXPECT_EQ(heldResourceImages(), 0) << "released with the last editor";
}

// Destruction in each state releases each image and the timer exactly once: two references of
// our own show how many went (one released: 2 left; twice: 1; never: 3).
class EditorDestruction : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditorDestruction, ReleasesEachImageAndTheTimerOnce) {
    const int opens = GetParam();  // 0: never opened, 1: open, 2: opened and closed
    if (opens >= 1) openEditor();
    if (opens == 2) closeEditor();
    std::vector<CBaseObject*> held = {editor->backgroundBitmap, editor->sliderTrackBitmap,
                                      editor->sliderHandleBitmap, editor->shaperSwitchBitmap,
                                      editor->knobBitmap,       editor->filterTypeBitmap,
                                      editor->getIdleTimer()};
    for (CBaseObject* o : held) {
        // Two references and not one, because a double release would then use up the test's only
        // one and the count would be read from a deleted object.
        o->remember();
        o->remember();
    }
    // Null unless the editor is open, so states 0 and 2 skip the frame checks.
    CFrame* frame = editor->getFrame();
    if (frame) frame->remember();
    dispatch(vst::effClose);
    record = nullptr;
    // The frame has to go before the images are counted: while it lives, its four sliders alone
    // would hold the track at 2 + 4 = 6.
    if (frame) {
        EXPECT_EQ(frame->getNbReference(), 1) << "the open frame is released too";
        frame->forget();  // and with it the controls' references to the images
    }
    for (CBaseObject* o : held) EXPECT_EQ(o->getNbReference(), 2);
    // Our references keep the timer alive: stop it before its target is gone for good.
    static_cast<CVSTGUITimer*>(held.back())->stop();
    for (CBaseObject* o : held) {
        o->forget();
        o->forget();
    }
}

INSTANTIATE_TEST_SUITE_P(States, EditorDestruction, ::testing::Values(0, 1, 2));

TEST_F(EditorLayout, TimerTicksRunIdleOnlyWhileOpen) {
    openEditor();
    std::vector<float> l(32, 0.25f), r(32, -0.9f), ol, orr;
    process(l, r, ol, orr);
    ASSERT_GE(effect->shaperStepL, 0);
    // -1 means that no step is marked yet. Processing only stores the steps in the effect; idle
    // carries them to the graph.
    EXPECT_EQ(editor->shaperControl->leftStep, -1) << "not before the next idle";
    // Stopping at 39 ms and then adding one pins the period to exactly 40 ms.
    platform::advanceFakeClock(39);
    EXPECT_EQ(editor->shaperControl->leftStep, -1);
    platform::advanceFakeClock(1);
    EXPECT_EQ(editor->shaperControl->leftStep, effect->shaperStepL);
    EXPECT_EQ(editor->shaperControl->rightStep, effect->shaperStepR);
    EXPECT_TRUE(editor->shaperControl->isDirty()) << "redrawn with the marks at the next pass";
    // notify answers the timer's message only, and runs idle for it.
    std::vector<float> quiet(32, 0.001f);
    process(quiet, quiet, ol, orr);
    const std::int32_t quietStep = effect->shaperStepL;
    // If the quiet signal gave the step already shown, the checks below could not tell whether
    // idle had run.
    ASSERT_NE(quietStep, editor->shaperControl->leftStep);
    // An array has storage of its own, so its address differs from kMsgTimer even where equal
    // string literals are merged.
    char sameText[] = "timer fired";
    EXPECT_EQ(editor->notify(nullptr, sameText), kMessageUnknown) << "the pointer counts, not the text";
    EXPECT_NE(editor->shaperControl->leftStep, quietStep);
    EXPECT_EQ(editor->notify(nullptr, CVSTGUITimer::kMsgTimer), kMessageNotified);
    EXPECT_EQ(editor->shaperControl->leftStep, quietStep);
    EXPECT_EQ(editor->shaperControl->rightStep, effect->shaperStepR);
    closeEditor();
    EXPECT_EQ(editor->notify(nullptr, CVSTGUITimer::kMsgTimer), kMessageNotified) << "answered, nothing done";
}

TEST_F(EditorLayout, KeyboardAndKnobModeRequestsGetTheToolkitsAnswers) {
    openEditor();
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'a', 0, nullptr, 0), 0);
    EXPECT_EQ(dispatch(vst::effEditKeyUp, 'a', 0, nullptr, 0), 0);
    // Mode 2 is requested, but the answer is 0 and the mode stays 0: the request is declined and
    // leaves nothing behind.
    EXPECT_EQ(dispatch(vst::effSetEditKnobMode, 0, 2), 0);
    EXPECT_EQ(editor->getKnobMode(), 0);
}

}  // namespace
}  // namespace grizzlewick::testing
