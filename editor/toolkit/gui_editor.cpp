/*
 * Passes the host's open, close and idle calls on to one reference-counted frame, which is null
 * while no editor is open. hostIdle pumps events, fires timers and then runs idle; doIdleStuff
 * runs the same idle pass from within a mouse gesture. Each sets its own flag, so a call that
 * comes back in while one is running returns early.
 */
#include "editor/toolkit/gui_editor.h"

#include "editor/platform/platform_timer.h"
#include "editor/toolkit/frame.h"
#include "plugin/vst/audio_effect.h"

namespace grizzlewick {

AEffGUIEditor::AEffGUIEditor(vst::AudioEffect* effectToEdit) : vst::AEffEditor(effectToEdit) {}

AEffGUIEditor::~AEffGUIEditor() {
    if (frame) {
        CFrame* old = frame;
        frame = nullptr;
        old->forget();
    }
}

bool AEffGUIEditor::getRect(vst::ERect** ppRect) {
    if (!ppRect) return false;
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    vst::AEffEditor::open(ptr);
    return true;
}

void AEffGUIEditor::close() {
    if (frame) {
        CFrame* old = frame;
        // The member is cleared before the release, so code that runs while the frame is being
        // destroyed already finds no frame.
        frame = nullptr;
        old->forget();
    }
    vst::AEffEditor::close();
}

void* AEffGUIEditor::getWindow() const { return frame ? frame->getSystemWindow() : nullptr; }

int AEffGUIEditor::getEventSource() const {
    const platform::Window* window = frame ? frame->getPlatformWindow() : nullptr;
    return window ? window->eventSource() : -1;
}

void AEffGUIEditor::idle() {
    if (inIdleStuff || !frame) return;
    frame->idle();
}

void AEffGUIEditor::hostIdle() {
    if (inIdleStuff || inHostIdle) return;
    inHostIdle = true;
    if (CFrame* pumped = frame) {
        // An event may close the editor and release the frame; it goes after the pump.
        pumped->remember();
        pumped->pumpPlatformEvents();
        pumped->forget();
    }
    platform::runDueTimers();
    // idle reads the member again, so a frame released by an event or a timer above is not
    // touched.
    idle();
    inHostIdle = false;
}

void AEffGUIEditor::beginEdit(std::int32_t index) {
    if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(std::int32_t index) {
    if (effect) effect->endEdit(index);
}

void AEffGUIEditor::doIdleStuff() {
    if (inIdleStuff) return;
    // Set before idle, so that the base idle returns at once and the frame gets its pass from the
    // line below, even if a derived idle never calls the base.
    inIdleStuff = true;
    idle();  // the derived editor's pass; the base part waits for the line below
    if (frame) frame->idle();
    if (effect) effect->masterIdle();
    inIdleStuff = false;
}

}  // namespace grizzlewick
