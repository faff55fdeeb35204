// The window-system layer under the toolkit. A back end is a handful of operations: create a
// child window inside the host's parent window, destroy it (the destructor), show an area of
// the toolkit's surface, drain pending window-system events, and report mouse events and
// repaint requests to its client, the frame. Timers are in platform_timer.h.
//
// Back ends: win32 (platform_win32.cpp), x11 (platform_x11.cpp), headless
// (platform_headless.cpp). Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/platform/mouse_buttons.h"
#include "editor/platform/pixels.h"

namespace grizzlewick::platform {

enum class MouseAction { down, up, moved, wheel };

struct MouseEvent {
    MouseAction action = MouseAction::moved;
    double x = 0;              // window pixels, origin top-left
    double y = 0;
    std::int32_t buttons = 0;  // the bits of mouse_buttons.h
    float wheel = 0;           // notches, positive away from the user; wheel events only
};

// Implemented by the frame. Called from inside Window::pump() (X11, headless injection) or the
// window procedure (Win32), always on the user-interface thread.
class WindowClient {
public:
    virtual ~WindowClient() = default;
    virtual void platformMouse(const MouseEvent& event) = 0;
    // The window system is about to show the surface: bring it up to date. Returns the area
    // repainted just now (empty if none), which the window then shows too.
    virtual PixelRect platformPaint() = 0;
    // The window system destroyed the window (the host tore its parent down).
    virtual void platformWindowGone() {}
};

enum class WindowKind {
    automatic,  // native when there is a parent and the window system is reachable, else headless
    headless,
    native,     // like automatic, but meant: tests check isNative() afterwards
};

class Window {
public:
    virtual ~Window() = default;
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Copy this area of the surface to the screen now.
    virtual void show(const PixelRect& area) = 0;
    // Deliver the window system's pending events to the client (X11; a no-op where the
    // host's own message loop delivers them, Win32).
    virtual void pump() = 0;
    // Our own window: HWND or X11 Window id; null for headless.
    virtual void* nativeHandle() const = 0;
    virtual bool isNative() const = 0;
    // The window system's connection as a file descriptor that turns readable when events
    // wait for pump() (X11), for hosts that watch it in their own loop; -1 where there is none.
    virtual int eventSource() const { return -1; }
};

// `area` is the window's place and size inside the parent; `pixels` must stay valid and keep
// its size for the window's life.
std::unique_ptr<Window> createWindow(WindowKind kind, void* parent, const PixelRect& area,
                                     const SurfacePixels& pixels, WindowClient& client);

// What WindowKind::automatic means for this process (tests and the screenshot tool choose
// headless). Initially automatic.
void setDefaultWindowKind(WindowKind kind);
WindowKind getDefaultWindowKind();

}  // namespace grizzlewick::platform
