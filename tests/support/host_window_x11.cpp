// A test host's window on Xlib, with XTest for the user's mouse.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "tests/support/host_window.h"

namespace grizzlewick::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A channel of a pixel of the visual, scaled to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no lowest set bit, so the search below would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // With mask 0xF800 the shift is 11 and the maximum 31, so a field of 16 becomes 16 * 255 / 31
    // = 131.
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

class X11HostWindow final : public HostWindow {
public:
    X11HostWindow(Display* display, ::Window window) : display(display), window(window) {}
    ~X11HostWindow() override {
        // The window goes first because destroying it needs the connection, which this object owns
        // as well.
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    // The id itself travels in the pointer value; it is not an address to read from.
    void* parent() const override { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
    const char* windowSystem() const override { return "x11"; }
    int ownConnection() const override { return ConnectionNumber(display); }

    void run(int ms, const std::function<void()>& tick) override {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        auto nextTick = Clock::now();
        do {
            // Events on the host's connection are only drained and dropped. A plug-in with a
            // connection of its own gets nothing from this loop, so its events depend on `tick`.
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
            if (Clock::now() >= nextTick) {
                tick();
                nextTick += std::chrono::milliseconds(25);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (Clock::now() < until);
    }

    bool capture(Pixels& out) override {
        const ::Window c = child();
        XWindowAttributes a;
        if (!c || !XGetWindowAttributes(display, c, &a)) return false;
        // XGetImage on a window needs it to be viewable and its area within the screen; otherwise
        // the server reports BadMatch instead of sending pixels.
        XImage* image = XGetImage(display, c, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        out.width = a.width;
        out.height = a.height;
        // Alpha is set to 255 here, as the loop writes only the three colour bytes.
        out.rgba.assign(static_cast<std::size_t>(a.width) * a.height * 4, 255);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                // XGetPixel hides the image's byte order and pixel size; the masks of the child's
                // visual then say where each colour lies.
                const unsigned long p = XGetPixel(image, x, y);
                std::uint8_t* px = &out.rgba[(static_cast<std::size_t>(y) * a.width + x) * 4];
                px[0] = channel(p, a.visual->red_mask);
                px[1] = channel(p, a.visual->green_mask);
                px[2] = channel(p, a.visual->blue_mask);
            }
        XDestroyImage(image);
        return true;
    }

    bool drag(int x1, int y1, int x2, int y2, int steps, bool shift, const std::function<void()>& tick) override {
        int event = 0, error = 0, major = 0, minor = 0;
        const ::Window c = child();
        // Without the XTest extension no input can be faked, so the drag fails before anything is
        // pressed.
        if (!c || !XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
        const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
        const auto moveTo = [&](int x, int y) {
            int rx = 0, ry = 0;
            ::Window unused;
            // XTest moves the real pointer in screen coordinates. Translating at every move keeps
            // the target right even if the window has been moved meanwhile.
            XTranslateCoordinates(display, c, DefaultRootWindow(display), x, y, &rx, &ry, &unused);
            XTestFakeMotionEvent(display, DefaultScreen(display), rx, ry, CurrentTime);
            XFlush(display);
        };
        // The pointer must be over the child before the press, since the server sends a button
        // event to the window under the pointer.
        moveTo(x1, y1);
        run(30, tick);
        // Shift goes down before the button and up after it, so both the press and the release
        // carry the Shift state.
        if (shift) XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        run(30, tick);
        for (int s = 1; s <= steps; ++s) {
            moveTo(x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps);
            run(30, tick);
        }
        // The button and Shift are states of the whole display, so they must be released here or
        // they would stay held after the drag.
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
        XFlush(display);
        run(60, tick);
        return true;
    }

private:
    ::Window child() {
        ::Window root = 0, parentOfOurs = 0, found = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // XQueryTree lists children from bottom to top, so this is the lowest in the stacking
        // order; 0 means there is none.
        if (XQueryTree(display, window, &root, &parentOfOurs, &children, &count) && count > 0) found = children[0];
        // Xlib allocates the list and the caller must free it; it stays null when there are no
        // children.
        if (children) XFree(children);
        return found;
    }

    Display* display;
    ::Window window;
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::create(int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // Selected before the window is mapped: without this mask no MapNotify would arrive and the
    // wait below would never end.
    attributes.event_mask = StructureNotifyMask;
    const ::Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                          CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display, window);
    for (XEvent e;;) {  // shown before a view goes in
        XNextEvent(display, &e);
        if (e.type == MapNotify) break;
    }
    return std::make_unique<X11HostWindow>(display, window);
}

}  // namespace grizzlewick::testing
