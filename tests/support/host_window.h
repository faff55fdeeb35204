// A test host's own top-level window, into which a plug-in's editor is embedded (the VST 3
// and the CLAP test hosts), and what the test does with it as a user would: run the user-interface loop, read the pixels the view
// shows, drag the mouse over it. One file per window system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace grizzlewick::testing {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

class HostWindow {
public:
    // A window of the given client size; null when no window system is reachable.
    static std::unique_ptr<HostWindow> create(int width, int height);
    virtual ~HostWindow() = default;

    // The parent for the plug-in: an HWND, or an X11 Window id.
    virtual void* parent() const = 0;
    // "x11" or "win32".
    virtual const char* windowSystem() const = 0;
    // The user-interface loop for `ms`: the window system's messages, and `tick` every 25 ms
    // (the host's timers and watched descriptors on Linux).
    virtual void run(int ms, const std::function<void()>& tick) = 0;
    // The pixels of the window's first child (the plug-in's), false if there is none.
    virtual bool capture(Pixels& out) = 0;
    // A left-button drag (with Shift if asked) in the child, in steps, running the loop
    // between them.
    virtual bool drag(int x1, int y1, int x2, int y2, int steps, bool shift, const std::function<void()>& tick) = 0;
    // The descriptor of the plug-in's own window-system connection is a different one.
    virtual int ownConnection() const { return -1; }
};

}  // namespace grizzlewick::testing
