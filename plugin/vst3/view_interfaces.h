// The editor's view inside a host window, the host's frame around it and, on Linux, the
// host's run loop that drives the view's timers and window events.
#pragma once

#include "plugin/vst3/base.h"

namespace grizzlewick::vst3 {

// Platform types a view may be attached to.
constexpr FIDString kPlatformTypeHWND = "HWND";
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// The one view name an edit controller is asked for.
constexpr FIDString kEditorViewName = "editor";

// Edges, not sizes: left 10 and right 110 make a width of 100.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};
// The struct crosses the binary boundary by pointer, so both sides must agree on four packed
// 32-bit fields.
static_assert(sizeof(ViewRect) == 16, "ViewRect");

class IPlugFrame;

// Hosts call through the vtable, so the order and signatures of these virtuals are the contract:
// inserting or swapping one sends calls to the wrong method.
class IPlugView : public FUnknown {
public:
    static constexpr Uid iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
    virtual tresult GRZ_VST3_METHOD isPlatformTypeSupported(FIDString type) = 0;
    // The type decides how parent is read: a window handle for HWND, an X11 window id carried in
    // the pointer for X11EmbedWindowID.
    virtual tresult GRZ_VST3_METHOD attached(void* parent, FIDString type) = 0;
    virtual tresult GRZ_VST3_METHOD removed() = 0;
    virtual tresult GRZ_VST3_METHOD onWheel(float distance) = 0;
    virtual tresult GRZ_VST3_METHOD onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult GRZ_VST3_METHOD onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult GRZ_VST3_METHOD getSize(ViewRect* size) = 0;
    virtual tresult GRZ_VST3_METHOD onSize(ViewRect* newSize) = 0;
    virtual tresult GRZ_VST3_METHOD onFocus(TBool state) = 0;
    virtual tresult GRZ_VST3_METHOD setFrame(IPlugFrame* frame) = 0;
    virtual tresult GRZ_VST3_METHOD canResize() = 0;
    virtual tresult GRZ_VST3_METHOD checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
    static constexpr Uid iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
    // The view asks; the host answers through the view's onSize, possibly before this call
    // returns.
    virtual tresult GRZ_VST3_METHOD resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IEventHandler : public FUnknown {
public:
    static constexpr Uid iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
    virtual void GRZ_VST3_METHOD onFDIsSet(int fd) = 0;
};

class ITimerHandler : public FUnknown {
public:
    static constexpr Uid iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
    virtual void GRZ_VST3_METHOD onTimer() = 0;
};

class IRunLoop : public FUnknown {
public:
    static constexpr Uid iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
    // Unregistering names the handler alone, without fd, so the same pointer must be kept until
    // then.
    virtual tresult GRZ_VST3_METHOD registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult GRZ_VST3_METHOD unregisterEventHandler(IEventHandler* handler) = 0;
    // A period, not a rate: 40 asks for about 25 onTimer calls a second.
    virtual tresult GRZ_VST3_METHOD registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult GRZ_VST3_METHOD unregisterTimer(ITimerHandler* handler) = 0;
};

}  // namespace grizzlewick::vst3
