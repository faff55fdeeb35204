// The toolkit's Win32 back end in a real window (run under wine): a frame with a slider in a
// child window of a top-level window of ours, driven by posted mouse messages through the
// message loop; checks the values, the host edits, the mouse capture during the drag, the
// pixels shown and the thread timer. Exit code 0 when everything holds.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/toolkit/toolkit_test_support.h"
#include "tests/support/check_report.h"

namespace grizzlewick::testing {
namespace {

// Dispatches whatever is queued, as a host's message loop does, for at least `ms`.
void pumpMessages(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while (GetTickCount() - start < ms);
}

void post(HWND window, UINT message, WPARAM keys, int x, int y) {
    PostMessageW(window, message, keys, MAKELPARAM(x, y));
    pumpMessages(10);
}

LRESULT CALLBACK topProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool shows(HWND window, int x, int y, CColor c) {
    for (int i = 0; i < 50; ++i) {
        HDC dc = GetDC(window);
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        if (pixel == RGB(c.red, c.green, c.blue)) return true;
        pumpMessages(20);
    }
    return false;
}

class Ticks : public CBaseObject {
public:
    CMessageResult notify(CBaseObject*, const char* message) override {
        if (message != CVSTGUITimer::kMsgTimer) return kMessageUnknown;
        ++count;
        if (std::this_thread::get_id() != owner) ++foreignThread;
        return kMessageNotified;
    }
    int count = 0;
    int foreignThread = 0;
    std::thread::id owner = std::this_thread::get_id();
};

HWND createTopWindow() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = topProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"GrzToolkitCheckTop";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"toolkit check", WS_OVERLAPPEDWINDOW, 0, 0,
                           400, 200, nullptr, nullptr, instance, nullptr);
}

// The frame's background and a free-click slider with the default value 0.25.
CHorizontalSlider* addSlider(TestEditor* editor, CFrame* frame) {
    CBitmap* background = solidBitmap(277, 60, kBackground);
    CBitmap* track = solidBitmap(234, 13, kTrack);
    CBitmap* handle = solidBitmap(28, 13, kHandle);
    frame->setBackground(background);
    auto* slider = new CHorizontalSlider(CRect(25, 18, 259, 31), editor, 0, CPoint(0, 0), 234,
                                         handle, track, CPoint(0, 0), kLeft);
    slider->setFreeClick(true);
    slider->setDefaultValue(0.25f);
    frame->addView(slider);
    slider->forget();
    for (CBitmap* b : {background, track, handle}) b->forget();
    return slider;
}

// Free click at 40, drag to 142 (below the slider on the way): the handle centre ends at 142.
void checkTheDrag(HWND child, TestEditor* editor, CHorizontalSlider* slider, const RecordingHost& host,
                  const FakeEffect& effect) {
    post(child, WM_LBUTTONDOWN, MK_LBUTTON, 40, 24);
    check(GetCapture() == child, "the mouse is captured during the drag");
    post(child, WM_MOUSEMOVE, MK_LBUTTON, 80, 26);
    post(child, WM_MOUSEMOVE, MK_LBUTTON, 142, 60);
    post(child, WM_LBUTTONUP, 0, 142, 60);
    check(GetCapture() != child, "the capture ends with the button");
    check(std::fabs(slider->getValue() - 0.5f) < 1e-6,
          "slider value after the drag is 0.5 (got " + std::to_string(slider->getValue()) + ")");
    auto edits = host.edits();
    check(edits.size() >= 3 && edits.front().opcode == vst::audioMasterBeginEdit &&
              edits.back().opcode == vst::audioMasterEndEdit && edits.back().index == 0,
          "the drag is framed by begin and end edit");
    check(effect.parameters[0] == slider->getValue(), "the effect received the value as automation");
    editor->idle();
    check(shows(child, 130, 24, kHandle), "handle shown at its new place");
    check(shows(child, 30, 24, kTrack), "track shown where the handle was");
}

// Shift drags a tenth as fast; Ctrl + left restores the default without a drag.
void checkTheModifiers(HWND child, CHorizontalSlider* slider, const RecordingHost& host) {
    post(child, WM_LBUTTONDOWN, MK_LBUTTON, 142, 24);
    post(child, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 142, 24);
    post(child, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 162, 24);
    post(child, WM_LBUTTONUP, MK_SHIFT, 162, 24);
    check(std::fabs(slider->getValue() - (0.5f + 2.0f / 206)) < 1e-6, "Shift drags a tenth as fast");

    post(child, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 200, 24);
    post(child, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 60, 24);
    post(child, WM_LBUTTONUP, MK_CONTROL, 60, 24);
    check(slider->getValue() == 0.25f, "Ctrl-click restores the default");
    check(host.count(vst::audioMasterBeginEdit) == 3 && host.count(vst::audioMasterEndEdit) == 3,
          "every gesture had one begin and one end");
}

// The thread timer ticks through this thread's message loop.
void checkTheTimer() {
    Ticks ticks;
    auto* timer = new CVSTGUITimer(&ticks, 20, true);
    pumpMessages(300);
    check(ticks.count >= 3, "the timer ticked (" + std::to_string(ticks.count) + " times in 300 ms)");
    check(ticks.foreignThread == 0, "every tick on the starting thread");
    timer->setFireTime(1000);
    const int before = ticks.count;
    pumpMessages(200);
    check(ticks.count == before, "a longer period delays the next tick");
    timer->forget();
}

int runCheck() {
    HWND top = createTopWindow();
    check(top != nullptr, "top-level window created");
    if (!top) return 1;
    ShowWindow(top, SW_SHOW);
    pumpMessages(50);

    RecordingHost host;
    FakeEffect effect;
    auto* editor = new TestEditor(&effect);  // deleted by the effect
    CFrame* frame = editor->openFrame(CRect(10, 10, 287, 70), top,
                                      platform::WindowKind::native);
    check(frame->isNativeWindow(), "frame opened a child window");
    if (!frame->isNativeWindow()) return 1;
    HWND child = static_cast<HWND>(frame->getSystemWindow());
    check(GetParent(child) == top, "the child window's parent is ours");

    CHorizontalSlider* slider = addSlider(editor, frame);
    editor->idle();
    pumpMessages(50);
    check(shows(child, 5, 5, kBackground), "background shown");
    check(shows(child, 30, 24, kHandle), "handle shown at value 0");
    checkTheDrag(child, editor, slider, host, effect);
    checkTheModifiers(child, slider, host);
    checkTheTimer();

    effect.setEditor(nullptr);
    editor->close();
    check(!IsWindow(child), "closing the editor destroys its window");
    delete editor;
    DestroyWindow(top);
    return summary("toolkit_window_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main() { return grizzlewick::testing::runCheck(); }
