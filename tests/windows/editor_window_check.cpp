// editor_window_check MODULE.dll: the module's editor in a real Win32 window, as a host shows
// it. Asks for the editor's size before opening it, opens it into a top-level window of our
// own, draws on the shaper area with mouse messages to the editor's child window (pumping
// messages and calling effEditIdle like a host), lets the idle timer mark the steps of a
// processed block, closes, opens and closes again, and reads the table back through
// effGetChunk. Prints one line per check; exits 1 on any failure, 2 on a bad command line.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/vst/aeffect.h"
#include "tools/module_loader.h"
#include "tests/support/check_report.h"
#include "tests/support/win32_capture.h"

namespace grizzlewick::testing {
namespace {

int beginEdits = 0, endEdits = 0, automations = 0;

vst::intptr VSTCALLBACK hostCallback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion: return vst::kVstVersion;
        case vst::audioMasterBeginEdit: ++beginEdits; return 0;
        case vst::audioMasterEndEdit: ++endEdits; return 0;
        case vst::audioMasterAutomate: ++automations; return 0;
        default: return 0;
    }
}


LRESULT CALLBACK hostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct Effect {
    vst::AEffect* e;
    vst::intptr dispatch(vst::int32 op, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
    // Like a host's user-interface loop for `ms`: messages (the editor's timer among them) and
    // an idle request every 20 ms.
    void run(DWORD ms) {
        const DWORD until = GetTickCount() + ms;
        do {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            dispatch(vst::effEditIdle);
            Sleep(20);
        } while (static_cast<LONG>(until - GetTickCount()) > 0);
    }
};

LPARAM point(int x, int y) { return MAKELPARAM(x, y); }

// The row drawn at each step of the drag below: steps of 2 columns from (80, 200) to (190, 120).
constexpr int kSteps = 55;
int dragX(int s) { return 80 + 110 * s / kSteps; }
int dragY(int s) { return 200 - 80 * s / kSteps; }

// The window's pixels in the shaper area: how many are pure blue and pure green (a marked
// step is two pixels high).
bool countMarks(HWND window, int& blue, int& green) {
    std::vector<std::uint8_t> rgba;
    if (!captureWindowPixels(window, 277, 340, rgba)) return false;
    for (int y = 103; y < 231; ++y)
        for (int x = 70; x < 198; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 277 + x) * 4];
            blue += p[0] == 0 && p[1] == 0 && p[2] == 255;
            green += p[0] == 0 && p[1] == 255 && p[2] == 0;
        }
    return true;
}

// A top-level window of ours, sized so that its client area fits the editor.
HWND createHostWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GrzEditorCheckHost";
    RegisterClassA(&wc);
    RECT outer{0, 0, 277, 340};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA(wc.lpszClassName, "editor_window_check", WS_OVERLAPPEDWINDOW, 10, 10,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, wc.hInstance, nullptr);
}

// Opens the editor into `host`; returns its child window (null if there is none).
HWND openIntoHost(Effect& fx, HWND host) {
    check(fx.dispatch(vst::effEditOpen, 0, 0, host) == 1, "effEditOpen into the host window");
    HWND child = FindWindowExA(host, nullptr, nullptr, nullptr);
    RECT client{};
    if (child) GetClientRect(child, &client);
    check(child && GetParent(child) == host && (GetWindowLongA(child, GWL_STYLE) & WS_CHILD),
          "the editor is a child window of the host's");
    check(client.right == 277 && client.bottom == 340, "the child window is 277 x 340");
    return child;
}

// A plain drag with the left button, then a Shift click (entry 5 back to its default).
void drawOnTheShaper(Effect& fx, HWND child) {
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, point(dragX(0), dragY(0)));
    for (int s = 1; s <= kSteps; ++s) {
        SendMessageA(child, WM_MOUSEMOVE, MK_LBUTTON, point(dragX(s), dragY(s)));
        if (s % 8 == 0) fx.run(0);
    }
    SendMessageA(child, WM_LBUTTONUP, 0, point(dragX(kSteps), dragY(kSteps)));
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, point(75, 110));  // entry 5 = 7 first
    SendMessageA(child, WM_LBUTTONUP, 0, point(75, 110));
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, point(80, 150));
    SendMessageA(child, WM_LBUTTONUP, 0, point(80, 150));
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, point(75, 150));
    SendMessageA(child, WM_LBUTTONUP, MK_SHIFT, point(75, 150));
    fx.run(100);
    check(beginEdits == 4 && endEdits == 4, "each shaper gesture framed by begin and end edit (" +
                                                std::to_string(beginEdits) + "/" + std::to_string(endEdits) + ")");
    check(automations == 0, "table edits are not automation");
}

// A block of audio; the editor's own timer (40 ms) marks the step the left channel used.
void checkTheTimerMarksTheSteps(vst::AEffect* record, HWND child) {
    std::vector<float> in(64, 0.3f), silence(64, 0.0f), outL(64), outR(64);
    float* ins[2] = {in.data(), silence.data()};
    float* outs[2] = {outL.data(), outR.data()};
    record->processReplacing(record, ins, outs, 64);
    MSG msg;
    const DWORD until = GetTickCount() + 300;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {  // messages only: the timer's ticks
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    }

    int blue = 0, green = 0;
    const bool captured = countMarks(child, blue, green);
    check(captured, "the child window's pixels can be read");
    // Two pixels each, or one where the entry lies on the control's top or bottom edge.
    check(blue >= 1 && blue <= 2 && green >= 1 && green <= 2,
          "the timer's idle passes marked one step blue and one green (" +
                                       std::to_string(blue) + " blue, " + std::to_string(green) + " green pixels)");
}

// Closing removes the child window; a second open makes a new one.
void checkCloseAndReopen(Effect& fx, HWND host, HWND child) {
    fx.dispatch(vst::effEditClose);
    check(!IsWindow(child), "effEditClose removes the child window");
    fx.dispatch(vst::effEditIdle);
    check(fx.dispatch(vst::effEditOpen, 0, 0, host) == 1, "open again");
    HWND again = FindWindowExA(host, nullptr, nullptr, nullptr);
    check(again != nullptr && IsWindow(again), "a new child window");
    fx.run(100);
    fx.dispatch(vst::effEditClose);
}

// The saved state's table holds what drawOnTheShaper drew.
void checkTheSavedTable(Effect& fx) {
    void* data = nullptr;
    const vst::intptr size = fx.dispatch(vst::effGetChunk, 1, 0, &data);
    check(size == 564 && data != nullptr, "effGetChunk: 564 bytes");
    if (size != 564 || !data) return;
    std::int32_t table[128];
    std::memcpy(table, static_cast<const unsigned char*>(data) + 8 * 4, sizeof table);
    std::vector<std::int32_t> expected(128);
    for (int i = 0; i < 128; ++i) expected[static_cast<std::size_t>(i)] = 128 - i;
    for (int s = 0; s <= kSteps; ++s) expected[static_cast<std::size_t>(dragX(s) - 70)] = dragY(s) - 103;
    expected[10] = 47;  // the click at (80, 150)
    expected[5] = 123;  // the click at (75, 110) made it 7; Shift put it back to 128 - 5
    int wrong = 0;
    for (int i = 0; i < 128; ++i)
        if (table[i] != expected[static_cast<std::size_t>(i)]) {
            if (wrong++ < 5) std::printf("     entry %d = %d, expected %d\n", i, table[i], expected[static_cast<std::size_t>(i)]);
        }
    check(wrong == 0, "the saved table holds every drawn entry (" + std::to_string(wrong) + " wrong)");
}

int runCheck(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_window_check MODULE.dll\n");
        return 2;
    }
    tools::LoadedModule module = tools::loadModule(argv[1]);
    if (!module.handle) {
        std::printf("FAIL cannot load %s: %s\n", argv[1], module.error.c_str());
        return 1;
    }
    vst::AEffect* record = module.vstPluginMain ? module.vstPluginMain(hostCallback) : nullptr;
    if (!record || record->magic != vst::kEffectMagic) {
        std::printf("FAIL the module creates no effect\n");
        return 1;
    }
    Effect fx{record};
    fx.dispatch(vst::effOpen);
    fx.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    fx.dispatch(vst::effSetBlockSize, 0, 64);
    fx.dispatch(vst::effMainsChanged, 0, 1);
    check((record->flags & vst::effFlagsHasEditor) != 0, "the effect has an editor");

    vst::ERect* rect = nullptr;
    fx.dispatch(vst::effEditGetRect, 0, 0, &rect);
    check(rect && rect->left == 0 && rect->top == 0 && rect->right == 277 && rect->bottom == 340,
          "effEditGetRect before open: 0, 0, 277 x 340");
    fx.dispatch(vst::effEditIdle);  // before any open: nothing to do

    HWND host = createHostWindow();
    check(host != nullptr, "host window created");
    if (!host) return 1;  // no display: nothing else can be checked
    ShowWindow(host, SW_SHOW);
    UpdateWindow(host);

    HWND child = openIntoHost(fx, host);
    fx.run(200);
    drawOnTheShaper(fx, child);
    checkTheTimerMarksTheSteps(record, child);
    checkCloseAndReopen(fx, host, child);
    checkTheSavedTable(fx);

    DestroyWindow(host);
    fx.dispatch(vst::effMainsChanged, 0, 0);
    fx.dispatch(vst::effClose);
    tools::unloadModule(module);
    return summary("editor_window_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
