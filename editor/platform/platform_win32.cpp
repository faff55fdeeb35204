// Win32 back end: a child window of the host's HWND with a window class of our own, the
// surface shown through a DIB on WM_PAINT, the mouse captured during a drag, and thread
// timers (SetTimer without a window) that the creating thread's message loop fires.
// Everything runs on the thread that made the window or timer; only the timer list has a lock,
// for a timer stopped on another thread.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/platform/native.h"

namespace grizzlewick::platform {
namespace {

constexpr WPARAM kAnyButton = MK_LBUTTON | MK_MBUTTON | MK_RBUTTON;

std::int32_t stateBits(WPARAM keys) {
    std::int32_t bits = 0;
    if (keys & MK_LBUTTON) bits |= kLeftButton;
    if (keys & MK_MBUTTON) bits |= kMiddleButton;
    if (keys & MK_RBUTTON) bits |= kRightButton;
    if (keys & MK_SHIFT) bits |= kShiftKey;
    if (keys & MK_CONTROL) bits |= kControlKey;
    // Mouse messages carry no Alt flag.
    if (GetKeyState(VK_MENU) < 0) bits |= kAltKey;
    return bits;
}

HINSTANCE ownModule() {
    static const int anchor = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The class name carries the module's address, so that two copies of the module loaded at
// once never share a class whose procedure one of them might unload.
class WindowClass {
public:
    const wchar_t* acquire() {
        if (users++ == 0) {
            HINSTANCE module = ownModule();
            std::wstring_view prefix = L"GrzToolkitFrame";
            name.assign(prefix.begin(), prefix.end());
            std::uintptr_t address = reinterpret_cast<std::uintptr_t>(module);
            for (int shift = static_cast<int>(sizeof(address) * 8) - 4; shift >= 0; shift -= 4)
                name.push_back(L"0123456789abcdef"[(address >> shift) & 0xF]);
            name.push_back(0);
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = windowProc;
            wc.hInstance = module;
            wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            wc.lpszClassName = name.data();
            RegisterClassExW(&wc);
        }
        return name.data();
    }
    void release() {
        if (users > 0 && --users == 0) UnregisterClassW(name.data(), ownModule());
    }

private:
    int users = 0;
    std::vector<wchar_t> name;
};

WindowClass windowClass;

class Win32Window final : public Window {
public:
    Win32Window(const SurfacePixels& surfacePixels, WindowClient& windowClient)
        : pixels(surfacePixels), client(windowClient),
          bgra(static_cast<std::size_t>(surfacePixels.width) * surfacePixels.height) {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = pixels.width;
        info.bmiHeader.biHeight = -pixels.height;  // top-down rows, like the surface
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
    }

    bool create(HWND parent, const PixelRect& area) {
        const wchar_t* className = windowClass.acquire();
        classHeld = true;
        hwnd = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                               area.left, area.top, pixels.width, pixels.height, parent, nullptr,
                               ownModule(), this);
        return hwnd != nullptr;
    }

    ~Win32Window() override {
        if (hwnd) {
            // No more messages to this object, whatever DestroyWindow still sends.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (captured) ReleaseCapture();
            DestroyWindow(hwnd);
        }
        if (classHeld) windowClass.release();
    }

    void show(const PixelRect& area) override {
        if (!hwnd || area.empty()) return;
        RECT r{area.left, area.top, area.right, area.bottom};
        InvalidateRect(hwnd, &r, FALSE);
        UpdateWindow(hwnd);  // paints now, also inside a mouse handler during a drag
    }
    void pump() override {}  // the host's message loop delivers our messages
    void* nativeHandle() const override { return hwnd; }
    bool isNative() const override { return true; }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (mouse(window, message, wParam, lParam)) return 0;
        switch (message) {
            case WM_ERASEBKGND:
                return 1;  // every pixel comes from the surface
            case WM_PAINT:
                paint(window);
                return 0;
            case WM_CAPTURECHANGED:
                // Someone else took the mouse mid-gesture: end the gesture where it was.
                if (captured && reinterpret_cast<HWND>(lParam) != window) {
                    captured = false;
                    client.platformMouse({MouseAction::up, lastX, lastY, lastButtons, 0});
                }
                return 0;
            case WM_DESTROY:
                // The host destroyed its parent window, and ours with it.
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                hwnd = nullptr;
                captured = false;
                client.platformWindowGone();
                return 0;
            default:
                return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    // The mouse messages, as the toolkit's events; false for any other message.
    bool mouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_RBUTTONDOWN: press(window, wParam, lParam, 0); return true;
            case WM_LBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK: press(window, wParam, lParam, kDoubleClick); return true;
            case WM_LBUTTONUP: release(wParam, lParam, kLeftButton); return true;
            case WM_MBUTTONUP: release(wParam, lParam, kMiddleButton); return true;
            case WM_RBUTTONUP: release(wParam, lParam, kRightButton); return true;
            case WM_MOUSEMOVE:
                remember(wParam, lParam);
                client.platformMouse({MouseAction::moved, lastX, lastY, stateBits(wParam), 0});
                return true;
            case WM_MOUSEWHEEL: {
                // Screen coordinates here.
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ScreenToClient(window, &p);
                const float notches = GET_WHEEL_DELTA_WPARAM(wParam) / float(WHEEL_DELTA);
                client.platformMouse({MouseAction::wheel, double(p.x), double(p.y),
                                      stateBits(GET_KEYSTATE_WPARAM(wParam)), notches});
                return true;
            }
            default: return false;
        }
    }

    void remember(WPARAM wParam, LPARAM lParam) {
        lastX = GET_X_LPARAM(lParam);
        lastY = GET_Y_LPARAM(lParam);
        lastButtons = stateBits(wParam);
    }

    void press(HWND window, WPARAM wParam, LPARAM lParam, std::int32_t extra) {
        remember(wParam, lParam);
        SetCapture(window);
        captured = true;
        client.platformMouse({MouseAction::down, lastX, lastY, lastButtons | extra, 0});
    }

    void release(WPARAM wParam, LPARAM lParam, std::int32_t releasedButton) {
        remember(wParam, lParam);
        // The flags are those after the release; the toolkit wants the released button too.
        const std::int32_t buttons = lastButtons | releasedButton;
        if (!(wParam & kAnyButton) && captured) {
            captured = false;
            ReleaseCapture();
        }
        client.platformMouse({MouseAction::up, lastX, lastY, buttons, 0});
    }

    void paint(HWND window) {
        // Bring the surface up to date; what that repaints joins the area to show.
        const PixelRect painted = client.platformPaint();
        if (!painted.empty()) {
            RECT r{painted.left, painted.top, painted.right, painted.bottom};
            InvalidateRect(window, &r, FALSE);
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (!dc) return;
        const PixelRect area = PixelRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right,
                                         ps.rcPaint.bottom}
                                   .intersect({0, 0, pixels.width, pixels.height});
        convert(area);
        // The whole image: the paint's clip region keeps it to the area.
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(pixels.width),
                          static_cast<DWORD>(pixels.height), 0, 0, 0,
                          static_cast<UINT>(pixels.height), bgra.data(), &info, DIB_RGB_COLORS);
        EndPaint(window, &ps);
    }

    // RGBA into the DIB's blue, green, red, unused.
    void convert(const PixelRect& area) {
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint8_t* src =
                pixels.rgba + (static_cast<std::size_t>(y) * pixels.width + area.left) * 4;
            std::uint32_t* dst = bgra.data() + static_cast<std::size_t>(y) * pixels.width + area.left;
            for (int x = area.left; x < area.right; ++x, src += 4)
                *dst++ = (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) | src[2];
        }
    }

    SurfacePixels pixels;
    WindowClient& client;
    std::vector<std::uint32_t> bgra;
    BITMAPINFO info{};
    HWND hwnd = nullptr;
    bool classHeld = false;
    bool captured = false;
    double lastX = 0, lastY = 0;
    std::int32_t lastButtons = 0;
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // Nothing may unwind through the system's frames.
    try {
        return self->handle(hwnd, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// Thread timers carry no context: one process-wide list maps (thread, timer id) to the timer
// object. Its lock is held while a timer fires, so a timer stopped on another thread than its
// own (a host that closes the effect elsewhere than it made it) waits for a tick in progress
// and never fires afterwards. Only user-interface threads use it, never the audio thread.
class Win32Timer;
struct TimerEntry {
    DWORD thread;
    UINT_PTR id;
    Win32Timer* timer;
};
struct TimerList {
    std::recursive_mutex lock;  // recursive: a firing timer's sink may start or stop timers
    std::vector<TimerEntry> entries;
};
TimerList& timerList() {
    // Lives until the module is unloaded (a host closes its effects, and so stops their
    // timers, before that).
    static TimerList list;
    return list;
}

void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD);

class Win32Timer final : public Timer {
public:
    Win32Timer(std::uint32_t periodMs, TimerSink& timerSink) : sink(timerSink) { arm(periodMs); }
    ~Win32Timer() override { disarm(); }
    void setPeriod(std::uint32_t ms) override {
        disarm();
        arm(ms);
    }
    void fire() { sink.timerFired(); }

private:
    void arm(std::uint32_t ms) {
        const std::lock_guard<std::recursive_mutex> hold(timerList().lock);
        owner = GetCurrentThreadId();
        id = SetTimer(nullptr, 0, std::max<std::uint32_t>(ms, 1), timerProc);
        if (!id) return;  // the system refused: the timer stays silent
        timerList().entries.push_back({owner, id, this});
    }
    void disarm() {
        if (!id) return;
        const std::lock_guard<std::recursive_mutex> hold(timerList().lock);
        // Only the owning thread can kill a thread timer; elsewhere the entry goes and the
        // owner kills the orphan at its next tick.
        if (GetCurrentThreadId() == owner) KillTimer(nullptr, id);
        std::vector<TimerEntry>& list = timerList().entries;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const TimerEntry& e) { return e.timer == this; }),
                   list.end());
        id = 0;
    }

    TimerSink& sink;
    DWORD owner = 0;
    UINT_PTR id = 0;
};

void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
    const std::lock_guard<std::recursive_mutex> hold(timerList().lock);
    const DWORD self = GetCurrentThreadId();
    for (const TimerEntry& entry : timerList().entries) {
        if (entry.thread != self || entry.id != id) continue;
        try {
            entry.timer->fire();  // may stop timers and change the list: return at once
        } catch (...) {
        }
        return;
    }
    KillTimer(nullptr, id);  // stopped on another thread: an orphan
}

}  // namespace

std::unique_ptr<Window> createNativeWindow(void* parent, const PixelRect& area,
                                           const SurfacePixels& pixels, WindowClient& client) {
    HWND parentWindow = static_cast<HWND>(parent);
    if (!parentWindow || !IsWindow(parentWindow) || pixels.width <= 0 || pixels.height <= 0)
        return nullptr;
    auto window = std::make_unique<Win32Window>(pixels, client);
    if (!window->create(parentWindow, area)) return nullptr;
    return window;
}

std::unique_ptr<Timer> startNativeTimer(std::uint32_t periodMs, TimerSink& sink) {
    return std::make_unique<Win32Timer>(periodMs, sink);
}

}  // namespace grizzlewick::platform
