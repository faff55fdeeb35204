// X11 back end (Xlib). The window has its own connection to the display, so nothing here
// touches the host's. Everything runs on the user-interface thread: events are drained when
// the host's idle request arrives (pump), the surface goes out with XPutImage at once.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/platform/native.h"

namespace grizzlewick::platform {
namespace {

constexpr unsigned long kDoubleClickMs = 400;
constexpr int kDoubleClickSlop = 4;

std::int32_t modifierBits(unsigned int state) {
    std::int32_t bits = 0;
    if (state & ShiftMask) bits |= kShiftKey;
    if (state & ControlMask) bits |= kControlKey;
    if (state & Mod1Mask) bits |= kAltKey;
    return bits;
}

std::int32_t heldButtons(unsigned int state) {
    std::int32_t bits = 0;
    if (state & Button1Mask) bits |= kLeftButton;
    if (state & Button2Mask) bits |= kMiddleButton;
    if (state & Button3Mask) bits |= kRightButton;
    return bits;
}

std::int32_t buttonBit(unsigned int button) {
    switch (button) {
        case Button1: return kLeftButton;
        case Button2: return kMiddleButton;
        case Button3: return kRightButton;
        default: return 0;
    }
}

// Xlib's error handler is one per process. While we make or destroy a window that may be
// refused (a bad parent id, a parent the host already destroyed), a handler of ours notes
// the errors of our own connection and hands every other one to the previous handler.
Display* trappedDisplay = nullptr;
bool trappedError = false;
XErrorHandler previousHandler = nullptr;

int trapError(Display* display, XErrorEvent* error) {
    if (display == trappedDisplay) {
        trappedError = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) {
        XSync(display, False);
        trappedDisplay = display;
        trappedError = false;
        previousHandler = XSetErrorHandler(trapError);
        this->display = display;
    }
    // Waits for the server's answer; true if it refused anything since the trap was set.
    bool failed() {
        XSync(display, False);
        return trappedError;
    }
    ~ErrorTrap() {
        XSync(display, False);
        XSetErrorHandler(previousHandler);
        trappedDisplay = nullptr;
    }

private:
    Display* display;
};

// How one colour channel goes into a pixel of the visual.
struct Channel {
    int shift = 0;  // of the channel's top bit (may be negative: shift right)
    unsigned long mask = 0;

    static Channel of(unsigned long mask) {
        Channel c;
        c.mask = mask;
        if (!mask) return c;
        int top = 63;
        while (top > 0 && !(mask & (1UL << top))) --top;
        c.shift = top - 7;
        return c;
    }
    unsigned long place(unsigned value) const {
        const unsigned long v = shift >= 0 ? static_cast<unsigned long>(value) << shift
                                           : static_cast<unsigned long>(value) >> -shift;
        return v & mask;
    }
};

class X11Window final : public Window {
public:
    X11Window(Display* display, ::Window window, const SurfacePixels& pixels, WindowClient& client)
        : display(display), window(window), pixels(pixels), client(client) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        red = Channel::of(attributes.visual->red_mask);
        green = Channel::of(attributes.visual->green_mask);
        blue = Channel::of(attributes.visual->blue_mask);
        image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, 0, nullptr, static_cast<unsigned>(pixels.width),
                             static_cast<unsigned>(pixels.height), 32, 0);
        if (image) {
            // Freed by XDestroyImage, which uses the C library's free.
            image->data = static_cast<char*>(
                std::calloc(static_cast<std::size_t>(image->bytes_per_line), pixels.height));
            if (!image->data) {
                XDestroyImage(image);
                image = nullptr;
            }
        }
        gc = XCreateGC(display, window, 0, nullptr);
        XMapWindow(display, window);
        XFlush(display);
    }

    ~X11Window() override {
        *aliveToken = false;
        if (image) XDestroyImage(image);
        if (!gone) {
            // The host may have destroyed its parent, and our window with it, already.
            ErrorTrap trap(display);
            XFreeGC(display, gc);
            XDestroyWindow(display, window);
            trap.failed();
        } else {
            XFreeGC(display, gc);
        }
        XCloseDisplay(display);
    }

    void show(const PixelRect& shown) override { put(shown, false); }

    void pump() override {
        // An event may end with this window destroyed (the frame released): stop at once then.
        const std::shared_ptr<bool> alive = aliveToken;
        while (*alive && !gone && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Only the newest of a run of motion events matters.
            if (event.type == MotionNotify) {
                while (XPending(display) > 0) {
                    XEvent next;
                    XPeekEvent(display, &next);
                    if (next.type != MotionNotify) break;
                    XNextEvent(display, &event);
                }
            }
            handle(event);
        }
    }

    void* nativeHandle() const override {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    }
    bool isNative() const override { return true; }
    int eventSource() const override { return ConnectionNumber(display); }

private:
    void handle(const XEvent& event) {
        switch (event.type) {
            case Expose: expose(event.xexpose); break;
            case ButtonPress: press(event.xbutton); break;
            case ButtonRelease: release(event.xbutton); break;
            case MotionNotify: {
                const XMotionEvent& e = event.xmotion;
                const std::int32_t buttons = heldButtons(e.state) | modifierBits(e.state);
                client.platformMouse({MouseAction::moved, double(e.x), double(e.y), buttons, 0});
                break;
            }
            case DestroyNotify:
                if (event.xdestroywindow.window == window) {
                    gone = true;
                    client.platformWindowGone();
                }
                break;
            default:
                break;
        }
    }

    void expose(const XExposeEvent& e) {
        PixelRect lost{e.x, e.y, e.x + e.width, e.y + e.height};
        lost = lost.unite(client.platformPaint());
        put(lost, true);  // the window lost these pixels: send them whatever we hold
    }

    void press(const XButtonEvent& e) {
        if (e.button == Button4 || e.button == Button5) {
            MouseEvent wheel{MouseAction::wheel, double(e.x), double(e.y),
                             heldButtons(e.state) | modifierBits(e.state), e.button == Button4 ? 1.0f : -1.0f};
            client.platformMouse(wheel);
            return;
        }
        const std::int32_t bit = buttonBit(e.button);
        if (!bit) return;
        std::int32_t buttons = heldButtons(e.state) | bit | modifierBits(e.state);
        const bool repeat = bit == lastPressButton && e.time - lastPressTime < kDoubleClickMs &&
                            std::abs(e.x - lastPressX) <= kDoubleClickSlop &&
                            std::abs(e.y - lastPressY) <= kDoubleClickSlop;
        if (repeat) buttons |= kDoubleClick;
        // A third press starts a new pair.
        lastPressButton = repeat ? 0 : bit;
        lastPressTime = e.time;
        lastPressX = e.x;
        lastPressY = e.y;
        client.platformMouse({MouseAction::down, double(e.x), double(e.y), buttons, 0});
    }

    void release(const XButtonEvent& e) {
        const std::int32_t bit = buttonBit(e.button);
        if (!bit) return;  // the wheel's release
        // The state is the one before the release: it still holds the button.
        const std::int32_t buttons = heldButtons(e.state) | bit | modifierBits(e.state);
        client.platformMouse({MouseAction::up, double(e.x), double(e.y), buttons, 0});
    }

    // Copies an area of the surface to the screen. The editor repaints parts of itself on every
    // idle pass, mostly to the same pixels: only an area whose pixels changed since they were
    // last sent (or that the window lost) goes to the server.
    void put(const PixelRect& shown, bool lost) {
        const PixelRect r = shown.intersect({0, 0, pixels.width, pixels.height});
        if (gone || !image || r.empty()) return;
        if (!convert(r) && !lost) return;
        XPutImage(display, window, gc, image, r.left, r.top, r.left, r.top,
                  static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
        XFlush(display);
    }

    // Converts an area into the image in the visual's pixel layout; true if any pixel changed.
    // Rows equal to what was last converted (a copy is kept) are skipped without converting.
    bool convert(const PixelRect& r) {
        const bool direct32 = image->bits_per_pixel == 32 &&
                              image->byte_order == (hostIsLittleEndian() ? LSBFirst : MSBFirst);
        const std::size_t stride = static_cast<std::size_t>(pixels.width) * 4;
        if (shownCopy.size() != stride * static_cast<std::size_t>(pixels.height)) {
            shownCopy.assign(stride * static_cast<std::size_t>(pixels.height), 0);
            everConverted = false;
        }
        const bool fresh = !everConverted;
        everConverted = true;
        bool changed = false;
        const std::size_t rowBytes = static_cast<std::size_t>(r.width()) * 4;
        for (int y = r.top; y < r.bottom; ++y) {
            const std::size_t offset = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(r.left) * 4;
            const std::uint8_t* src = pixels.rgba + offset;
            std::uint8_t* copy = shownCopy.data() + offset;
            if (!fresh && std::memcmp(src, copy, rowBytes) == 0) continue;
            changed = true;
            std::memcpy(copy, src, rowBytes);
            char* row = image->data + static_cast<std::size_t>(y) * image->bytes_per_line;
            for (int x = r.left; x < r.right; ++x, src += 4) {
                const unsigned long pixel = red.place(src[0]) | green.place(src[1]) | blue.place(src[2]);
                if (direct32)
                    reinterpret_cast<std::uint32_t*>(row)[x] = static_cast<std::uint32_t>(pixel);
                else
                    XPutPixel(image, x, y, pixel);
            }
        }
        return changed;
    }

    static bool hostIsLittleEndian() {
        const std::uint16_t probe = 1;
        return *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    }

    Display* display;
    ::Window window;
    SurfacePixels pixels;
    WindowClient& client;
    bool everConverted = false;  // the image starts zeroed, which may equal a black area
    std::vector<std::uint8_t> shownCopy;  // the surface as last converted, to skip equal rows
    GC gc = nullptr;
    XImage* image = nullptr;
    Channel red, green, blue;
    bool gone = false;
    std::shared_ptr<bool> aliveToken = std::make_shared<bool>(true);
    unsigned long lastPressTime = 0;
    std::int32_t lastPressButton = 0;
    int lastPressX = 0, lastPressY = 0;
};

}  // namespace

std::unique_ptr<Window> createNativeWindow(void* parent, const PixelRect& area,
                                           const SurfacePixels& pixels, WindowClient& client) {
    const ::Window parentWindow = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parent));
    if (!parentWindow || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    ::Window window = 0;
    {
        ErrorTrap trap(display);
        XSetWindowAttributes attributes{};
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | StructureNotifyMask;
        attributes.background_pixmap = None;  // we paint every pixel ourselves
        window = XCreateWindow(display, parentWindow, area.left, area.top,
                               static_cast<unsigned>(pixels.width),
                               static_cast<unsigned>(pixels.height), 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWEventMask | CWBackPixmap,
                               &attributes);
        if (trap.failed()) window = 0;
    }
    if (!window) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Window>(display, window, pixels, client);
}

}  // namespace grizzlewick::platform
