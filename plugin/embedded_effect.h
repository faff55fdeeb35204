// The effect as the other plug-in formats (LV2, VST 3) hold it: the very ZorblinEdit that the
// VST 2.4 entry point hands to hosts, with its editor, driven through its own dispatcher by a
// host callback of ours. Every format therefore runs the same parameter model, chain, saved
// state and editor; a format layer only translates its host's calls into these.
#pragma once

#include <cstdint>
#include <memory>

#include "plugin/vst/aeffect.h"

namespace grizzlewick {

// What the editor's gestures tell the format layer: the editor has set a parameter (it holds
// the new value already) and the host should record it. UI thread, inside the gesture.
class EditListener {
public:
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void performEdit(std::int32_t index, float value) = 0;
    virtual void endEdit(std::int32_t index) = 0;

protected:
    ~EditListener() = default;
};

// Room for any parameter name, label or value text, with its terminating zero.
constexpr int kParameterTextSize = 32;

// How often a format layer whose host runs the editor's event loop (Linux) calls idleEditor:
// window events, the editor's own timers and repaints, as often as a VST 2.4 host sends its
// idle requests.
constexpr int kEditorIdleMs = 25;

class EmbeddedEffect {
public:
    // Thread that creates the instance. Null when memory for the effect cannot be had.
    static std::unique_ptr<EmbeddedEffect> create();
    // The creating thread (or the host's UI thread): closes the editor and the effect.
    ~EmbeddedEffect();

    EmbeddedEffect(const EmbeddedEffect&) = delete;
    EmbeddedEffect& operator=(const EmbeddedEffect&) = delete;

    // Non-audio thread, while not processing. The filters keep their fixed working rate; the
    // host's rate is only stored, as the VST 2.4 module stores it.
    void setSampleRate(double rate);
    void setMaxBlockSize(std::int32_t frames);
    // Non-audio thread: switches processing on (resume) or off (suspend).
    void setActive(bool active);

    // Audio thread; never allocates or locks. Any null buffer, or frames <= 0: nothing at all.
    // Input and output may be the same memory.
    void process(const float* const* inputs, float* const* outputs, std::int32_t frames);

    // Audio thread; never allocates or locks. One MIDI message (status, data 1, data 2) as the
    // VST 2.4 module takes it from its host: controllers 70-72 move parameters 0-2.
    void midiMessage(const unsigned char (&bytes)[3]);

    // Any thread; never blocks. Reaches the effect's setParameter, so an open editor follows.
    void setParameter(std::int32_t index, float value);
    // Any thread; never blocks.
    float getParameter(std::int32_t index) const;
    // Host UI thread: the parameter's name, label and text of its current value, as the
    // VST 2.4 module gives them to its hosts ("" where it writes nothing).
    void parameterName(std::int32_t index, char (&text)[kParameterTextSize]);
    void parameterLabel(std::int32_t index, char (&text)[kParameterTextSize]);
    void parameterDisplay(std::int32_t index, char (&text)[kParameterTextSize]);
    // Any thread: the display text the module would show for `value` (not the stored one);
    // false and "" where it would write nothing.
    bool parameterText(std::int32_t index, float value, char (&text)[kParameterTextSize]);
    // Any thread: a value in 0 … 1 that reads as `text` (spaces around it aside), the
    // inverse of parameterText; false if none does.
    bool parameterValue(std::int32_t index, const char* text, float& value);

    // Non-audio thread: the complete state block; valid until the next call or destruction.
    // Size 0 (and data null) if the block could not be made.
    std::int32_t saveState(const void** data);
    // Non-audio thread: restores a block as the VST 2.4 module does; reads no more than size
    // bytes. A block the effect cannot read (damaged, foreign, empty) is refused and changes
    // nothing: false then. (The VST 2.4 module itself falls back to the defaults.)
    bool restoreState(const void* data, std::int32_t size);

    // UI thread. The editor's size in pixels; false if there is no editor.
    bool editorSize(int& width, int& height);
    // UI thread: opens the editor as a child of the host's window (X11 Window id or HWND).
    bool openEditor(void* parent);
    // UI thread: our own child window (X11 Window id or HWND), null while closed.
    void* editorWindow() const;
    // UI thread: a file descriptor that turns readable when the open editor's window has
    // events for idleEditor (X11); -1 if there is none.
    int editorEventSource() const;
    // UI thread: drains the window system's events, fires due timers, repaints.
    void idleEditor();
    // UI thread: closes the editor window (nothing if it is not open).
    void closeEditor();
    // UI thread: moves the editor's control for a value the host has, without touching the
    // effect (a host that keeps the processor's and the editor's values apart).
    void showParameter(std::int32_t index, float value);
    // UI thread: where the editor's gestures go; null for nowhere.
    void setEditListener(EditListener* listener);

    // The effect's record, as a VST 2.4 host sees it (tests, diagnostics).
    vst::AEffect* record() const { return effect; }

private:
    explicit EmbeddedEffect(vst::AEffect* effect);
    static vst::intptr VSTCALLBACK hostCallback(vst::AEffect* effect, vst::int32 opcode,
                                                vst::int32 index, vst::intptr value, void* ptr,
                                                float opt);
    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f) const;

    vst::AEffect* effect;
    EditListener* listener = nullptr;
    bool editorOpen = false;
};

}  // namespace grizzlewick
