// The editor as the effect's base sees it: the host's editor requests land here.
#pragma once

#include "plugin/vst/aeffect.h"

namespace grizzlewick::vst {

class AudioEffect;

class AEffEditor {
public:
    // UI thread (constructor runs where the effect is created). Registers with the effect.
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    AudioEffect* getEffect() const { return effect; }

    // UI thread: the host asks for the window size, possibly before the first open.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // UI thread: build the window inside the host's parent (HWND or X11 Window id).
    virtual bool open(void* ptr) {
        systemWindow = ptr;
        return false;
    }
    // UI thread: the host takes the window away.
    virtual void close() { systemWindow = nullptr; }
    // UI thread: the editor's own window inside the host's (HWND or X11 Window id), null
    // while closed. Formats that embed a window by its id need it.
    virtual void* getWindow() const { return nullptr; }
    // UI thread: a file descriptor that turns readable when the editor's window has events for
    // hostIdle (X11), -1 if there is none. Formats whose hosts run a loop of their own watch it.
    virtual int getEventSource() const { return -1; }
    // UI thread: the host's periodic idle request (effEditIdle). A toolkit overrides this to
    // pump its window system and timers first; the default just runs idle().
    virtual void hostIdle() { idle(); }
    // UI thread: one idle pass of the editor.
    virtual void idle() {}
    // UI thread: keyboard requests; 0 = not used, the host handles the key.
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool setKnobMode(int32) { return false; }
    // Any thread: the effect passes every parameter change on (the editor moves its controls).
    // Never blocks.
    virtual void setParameter(int32 /*index*/, float /*value*/) {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

}  // namespace grizzlewick::vst
