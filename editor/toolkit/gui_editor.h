// The bridge between the host's editor requests (vst::AEffEditor) and the toolkit.
#pragma once

#include <cstdint>

#include "plugin/vst/aeff_editor.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick {

class CFrame;

// What a frame needs from its editor.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    // UI thread, while a control tracks the mouse.
    virtual void doIdleStuff() {}
    // UI thread: a gesture on the control with this tag starts / ends.
    virtual void beginEdit(std::int32_t index) { (void)index; }
    virtual void endEdit(std::int32_t index) { (void)index; }
    // 0: circular knob dragging.
    virtual std::int32_t getKnobMode() const { return 0; }
    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;  // null until the first open
};

class AEffGUIEditor : public vst::AEffEditor, public VSTGUIEditorInterface {
public:
    // Thread that creates the effect. Registers with the effect (vst::AEffEditor).
    explicit AEffGUIEditor(vst::AudioEffect* effect);
    // Releases a frame that is still held.
    ~AEffGUIEditor() override;

    // UI thread: the rectangle in `rect`, which derived editors fill in their constructor.
    bool getRect(vst::ERect** ppRect) override;
    // UI thread: records the parent window. A derived open builds the frame; if it replaces
    // one, it must forget the old one first.
    bool open(void* ptr) override;
    // UI thread: releases the frame.
    void close() override;
    // UI thread: the frame's native child window (null when closed or offscreen).
    void* getWindow() const override;
    // UI thread: the frame's window's event source (-1 when closed or offscreen).
    int getEventSource() const override;
    // UI thread: the frame's idle pass, unless inside doIdleStuff (which runs it itself).
    void idle() override;
    // UI thread, the host's effEditIdle: drains the window system's events (mouse, expose),
    // fires this thread's due polled timers, then runs idle(). Does nothing when called back
    // from inside doIdleStuff.
    void hostIdle() override;

    // UI thread: to the effect and on to the host (audioMasterBeginEdit / audioMasterEndEdit
    // with the tag as index).
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    // UI thread, while a control tracks the mouse: runs the editor's idle pass (the derived
    // idle, then the frame's repaints, shown at once) and lets the host breathe
    // (audioMasterIdle). Not re-entrant: a nested call returns at once.
    void doIdleStuff() override;
    std::int32_t getKnobMode() const override { return 0; }

    bool isInIdleStuff() const { return inIdleStuff; }

protected:
    vst::ERect rect{};

private:
    bool inIdleStuff = false;
    bool inHostIdle = false;
};

}  // namespace grizzlewick
