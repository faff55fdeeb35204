// A test host's window on Win32: mouse messages go straight to the plug-in's child window,
// pixels are read from its device context.
#include <windows.h>

#include "tests/support/host_window.h"
#include "tests/support/win32_capture.h"

namespace grizzlewick::testing {
namespace {

LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Win32HostWindow final : public HostWindow {
public:
    explicit Win32HostWindow(HWND window) : window(window) {}
    // Destroying the host window also destroys any child still in it, and Win32 allows this only
    // on the thread that created it.
    ~Win32HostWindow() override { DestroyWindow(window); }

    void* parent() const override { return window; }
    const char* windowSystem() const override { return "win32"; }

    void run(int ms, const std::function<void()>& tick) override {
        const DWORD start = GetTickCount();
        DWORD nextTick = start;
        // The body runs before the time is checked, so even `ms` 0 pumps the queue once and ticks
        // once.
        do {
            MSG msg;
            // The null window filter takes messages for every window of this thread, so the
            // plug-in's child is served too.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // The signed difference keeps the comparison right when GetTickCount wraps round to 0.
            if (static_cast<LONG>(GetTickCount() - nextTick) >= 0) {
                tick();
                // Stepping from the due time, not from now, lets late ticks catch up on the next
                // passes.
                nextTick += 25;
            }
            Sleep(2);
        } while (GetTickCount() - start < static_cast<DWORD>(ms));
    }

    bool capture(Pixels& out) override {
        HWND c = FindWindowExA(window, nullptr, nullptr, nullptr);
        RECT r{};
        // A client rectangle starts at 0, 0, so right and bottom are the size.
        if (!c || !GetClientRect(c, &r)) return false;
        out.width = r.right;
        out.height = r.bottom;
        return captureWindowPixels(c, out.width, out.height, out.rgba);
    }

    bool drag(int x1, int y1, int x2, int y2, int steps, bool shift, const std::function<void()>& tick) override {
        HWND c = FindWindowExA(window, nullptr, nullptr, nullptr);
        if (!c) return false;
        const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
        // SendMessageA returns once the child has handled the message; the real cursor stays put,
        // and the coordinates are the child's own.
        SendMessageA(c, WM_LBUTTONDOWN, keys, MAKELPARAM(x1, y1));
        run(20, tick);
        for (int s = 1; s <= steps; ++s) {
            // From 10 to 20 in 4 steps gives 12, 15, 17, 20: the last step lands exactly on the
            // end.
            SendMessageA(c, WM_MOUSEMOVE, keys, MAKELPARAM(x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps));
            run(10, tick);
        }
        SendMessageA(c, WM_LBUTTONUP, shift ? MK_SHIFT : 0, MAKELPARAM(x2, y2));
        run(60, tick);
        return true;
    }

private:
    HWND window;
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::create(int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GrzCheckHost";
    RegisterClassA(&wc);
    RECT outer{0, 0, width, height};
    // This grows the rectangle by frame and caption, leaving width x height for the client area;
    // left and top turn negative, hence the subtractions below.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA(wc.lpszClassName, "check host", WS_OVERLAPPEDWINDOW, 10, 10,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return std::make_unique<Win32HostWindow>(window);
}

}  // namespace grizzlewick::testing
