// EditorWindow on Xlib, with XTest for synthetic input.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/editor_window.h"
#include "host/errors.h"

namespace grizzlewick::host {

namespace {

// Counts every protocol error since the process started and is never reset, so the sixth and later
// ones pass without a message.
int gXErrors = 0;

// Xlib's default handler ends the process on any protocol error, including those of a
// plug-in's own connection (the handler is process-wide). Report a few and carry on.
int onXError(Display* display, XErrorEvent* e) {
    if (++gXErrors <= 5) {
        char text[256] = {};
        XGetErrorText(display, e->error_code, text, sizeof text);
        std::fprintf(stderr, "grizzlewick-host: warning: X error: %s (request %d.%d)\n", text,
                     e->request_code, e->minor_code);
    }
    return 0;
}

// Shift of the lowest set bit and the maximum value of a colour mask.
void maskInfo(unsigned long mask, int& shift, unsigned long& max) {
    // For 0x07E0, a 6-bit green, the loop stops at shift 5 and max becomes 63. A zero mask would
    // keep the loop from ever finding a bit, so it returns early, with max 1 because capture()
    // divides by it.
    shift = 0;
    if (mask == 0) {
        max = 1;
        return;
    }
    while (((mask >> shift) & 1ul) == 0) ++shift;
    max = mask >> shift;
}

// Owns the display connection and the window on it. A zero window id means no window exists, which
// is what resize() and destroy() test. Event-driven state (mapped, closed) changes only inside
// pump(), so a caller that stops pumping never sees a close request.
class X11EditorWindow final : public EditorWindow {
public:
    // Takes over an open connection, which the destructor closes. The atom is interned here
    // because create() registers it and pump() compares messages with it.
    explicit X11EditorWindow(Display* d) : display(d), screen(DefaultScreen(d)) {
        wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    }
    ~X11EditorWindow() override {
        // The window has to go first, since destroying it still needs the open connection.
        destroy();
        XCloseDisplay(display);
    }

    void create(int width, int height, const std::string& title) override {
        clientWidth = width;
        clientHeight = height;
        XSetWindowAttributes attrs{};
        attrs.background_pixel = BlackPixel(display, screen);
        // StructureNotifyMask is what delivers MapNotify and UnmapNotify to pump(); without it the
        // wait below would always run out and throw.
        attrs.event_mask = StructureNotifyMask | ExposureMask;
        window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask, &attrs);
        XStoreName(display, window, title.c_str());
        // Asks the window manager to send a message when the user closes the window, which pump()
        // turns into its return value, instead of cutting the connection.
        XSetWMProtocols(display, window, &wmDelete, 1);
        // The hints are set before mapping so that the window manager knows the fixed size when it
        // first shows the window.
        fixSize();
        XMapRaised(display, window);
        XFlush(display);
        // Wait (at most 2 s) until the server shows the window: effEditOpen wants a viewable parent.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Polls through pump() instead of blocking on the next event, so the deadline holds even
        // if no event ever arrives.
        while (!mapped && std::chrono::steady_clock::now() < deadline) {
            pump();
            if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!mapped) throw RunError("the X server did not map the editor window");
    }

    void resize(int width, int height) override {
        if (window == 0 || (width == clientWidth && height == clientHeight)) return;
        clientWidth = width;
        clientHeight = height;
        // The size limits must move to the new size first; while they still pin the old one, a
        // window manager may refuse the resize.
        fixSize();
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(display);
    }

    std::uintptr_t nativeHandle() const override { return static_cast<std::uintptr_t>(window); }
    int width() const override { return clientWidth; }
    int height() const override { return clientHeight; }

    bool pump() override {
        // XNextEvent blocks on an empty queue, so XPending is asked before each call and pump()
        // returns once the queue is drained.
        while (XPending(display) > 0) {
            XEvent ev;
            XNextEvent(display, &ev);
            if (ev.xany.window != window) continue;
            if (ev.type == MapNotify) mapped = true;
            if (ev.type == UnmapNotify) mapped = false;
            // The first data word of the message names the protocol; other client messages are
            // ignored. The flag is never cleared, so each later pump() also returns true.
            if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete) closed = true;
        }
        return closed;
    }

    void movePointer(int x, int y) override {
        requireXTest();
        int rx = 0, ry = 0;
        Window child = 0;
        // XTest moves the pointer in root window coordinates. With the window's origin at (100,
        // 50) on the root, the point (10, 20) becomes (110, 70).
        XTranslateCoordinates(display, window, RootWindow(display, screen), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(display, screen, rx, ry, CurrentTime);
        XFlush(display);
    }

    // Acts wherever the pointer currently is, so call movePointer() first. A press lasts until a
    // second call with down false.
    void button(int button, bool down) override {
        requireXTest();
        XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
        XFlush(display);
    }

    void modifier(Modifier which, bool down) override {
        requireXTest();
        const KeySym sym = which == Modifier::Shift ? XK_Shift_L : which == Modifier::Alt ? XK_Alt_L : XK_Control_L;
        // XTest wants a keycode, which depends on the server's keyboard map; zero means that no
        // key produces this symbol.
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0) throw RunError("the X server's keyboard map has no key for the modifier");
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
        XFlush(display);
    }

    RgbImage capture() override {
        // Makes the server process all requests sent so far on this connection before the pixels
        // are read.
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(clientWidth),
                                  static_cast<unsigned>(clientHeight), AllPlanes, ZPixmap);
        // A protocol error during the read goes to onXError, which returns, so the failure arrives
        // here as a null image.
        if (image == nullptr) throw RunError("cannot read the editor window's pixels (XGetImage failed)");
        int rs = 0, gs = 0, bs = 0;
        unsigned long rm = 0, gm = 0, bm = 0;
        maskInfo(image->red_mask, rs, rm);
        maskInfo(image->green_mask, gs, gm);
        maskInfo(image->blue_mask, bs, bm);
        RgbImage out;
        out.width = clientWidth;
        out.height = clientHeight;
        // Widened before multiplying, so the byte count is not computed in int.
        out.rgb.resize(static_cast<std::size_t>(clientWidth) * static_cast<std::size_t>(clientHeight) * 3);
        std::size_t k = 0;
        for (int y = 0; y < clientHeight; ++y)
            for (int x = 0; x < clientWidth; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                // Scales a channel of any width to 0..255, rounding down: with a 6-bit green, 63
                // gives 255 and 32 gives 32 * 255 / 63 = 129.
                out.rgb[k++] = static_cast<std::uint8_t>(((p & image->red_mask) >> rs) * 255 / rm);
                out.rgb[k++] = static_cast<std::uint8_t>(((p & image->green_mask) >> gs) * 255 / gm);
                out.rgb[k++] = static_cast<std::uint8_t>(((p & image->blue_mask) >> bs) * 255 / bm);
            }
        XDestroyImage(image);
        return out;
    }

    void destroy() override {
        // Makes a second call harmless, which the destructor relies on after an explicit
        // destroy().
        if (window == 0) return;
        XDestroyWindow(display, window);
        XSync(display, False);
        window = 0;
    }

private:
    // Equal minimum and maximum sizes tell the window manager that the user may not resize the
    // window. It reads clientWidth and clientHeight, so callers update those first.
    void fixSize() {
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = clientWidth;
        hints.min_height = hints.max_height = clientHeight;
        XSetWMNormalHints(display, window, &hints);
    }

    void requireSyntheticInput() override { requireXTest(); }

    void requireXTest() {
        // The server is asked once and the answer kept, so the check before each synthetic event
        // costs no further round trip.
        if (xtest == 0) {
            int ev = 0, err = 0, major = 0, minor = 0;
            xtest = XTestQueryExtension(display, &ev, &err, &major, &minor) ? 1 : -1;
        }
        if (xtest < 0) throw RunError("the X server has no XTEST extension: cannot move the mouse");
    }

    Display* display;
    int screen;
    Window window = 0;
    Atom wmDelete = 0;
    int clientWidth = 0, clientHeight = 0;
    bool mapped = false;
    bool closed = false;
    int xtest = 0;  // 0 unknown, 1 present, -1 absent
};

}  // namespace

std::unique_ptr<EditorWindow> EditorWindow::connect() {
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY is treated like an unset one.
    if (name == nullptr || *name == '\0')
        throw RunError("editor: no X display (DISPLAY is not set; try xvfb-run -a)");
    // Has to precede the other Xlib calls in the process, hence its place before XOpenDisplay.
    XInitThreads();
    XSetErrorHandler(onXError);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) throw RunError(std::string("editor: cannot open X display '") + name + "'");
    return std::unique_ptr<EditorWindow>(new X11EditorWindow(d));
}

}  // namespace grizzlewick::host
