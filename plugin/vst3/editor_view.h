// The editor as a VST 3 view: the effect's own editor (ADEditor) opened as a child of the
// host's window, "HWND" on Windows and "X11EmbedWindowID" on Linux. On Linux the host's run
// loop drives it: a timer for the idle pass (window events, the editor's timers, repaints)
// and the X connection's descriptor for events as they arrive. On Windows the editor's thread
// timer and window run in the host's message loop and need nothing from the view.
#pragma once

#include <atomic>

#include "plugin/vst3/ref_counted.h"
#include "plugin/vst3/view_interfaces.h"

namespace grizzlewick::vst3 {

class EffectComponent;

class EditorView final : public RefCounted<EditorView, IPlugView, ITimerHandler, IEventHandler> {
public:
    // UI thread. A view that holds a reference to the component, or null while another view
    // of it is alive (the effect has one editor) or without memory.
    static EditorView* create(EffectComponent& owner);

    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    // Any thread.
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;

    // UI thread, all of them.
    tresult GRZ_VST3_METHOD isPlatformTypeSupported(FIDString type) override;
    tresult GRZ_VST3_METHOD attached(void* parent, FIDString type) override;
    tresult GRZ_VST3_METHOD removed() override;
    tresult GRZ_VST3_METHOD onWheel(float distance) override;
    tresult GRZ_VST3_METHOD onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult GRZ_VST3_METHOD onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    // The editor's fixed size, at any time (before attached too).
    tresult GRZ_VST3_METHOD getSize(ViewRect* size) override;
    tresult GRZ_VST3_METHOD onSize(ViewRect* newSize) override;
    tresult GRZ_VST3_METHOD onFocus(TBool state) override;
    tresult GRZ_VST3_METHOD setFrame(IPlugFrame* frame) override;
    tresult GRZ_VST3_METHOD canResize() override;
    tresult GRZ_VST3_METHOD checkSizeConstraint(ViewRect* rect) override;

    // The host's run loop (Linux), on the UI thread: an idle pass of the open editor.
    void GRZ_VST3_METHOD onTimer() override;
    void GRZ_VST3_METHOD onFDIsSet(int fd) override;

private:
    friend RefCounted;  // deletes it
    explicit EditorView(EffectComponent& owner);
    ~EditorView();

    // Per window system (editor_view_x11.cpp, editor_view_win32.cpp).
    static const char* platformType();
    void connectHostLoop();
    void disconnectHostLoop();
    void close();

    EffectComponent& owner;
    IPlugFrame* frame = nullptr;  // the host's; not held (it outlives the view)
    IRunLoop* runLoop = nullptr;  // held while attached
    bool open = false;
    bool watchingEvents = false;
};

}  // namespace grizzlewick::vst3
