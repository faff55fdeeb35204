// A frame in a real X11 child window of a top-level window of ours, driven by xdotool through
// the X server (XTEST), with the host's idle requests pumping the toolkit meanwhile. Checks that
// the slider's drag, the knob's wheel and the button's click arrive as values and host edits,
// and that the window shows the surface's pixels. Run under Xvfb; exit code 77 = skipped.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "toolkit_test_support.h"
#include "tests/support/check_report.h"

extern char** environ;

namespace grizzlewick::testing {
namespace {

// Pumps the editor as a host's idle timer would, for the given time.
void pump(AEffGUIEditor& editor, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        editor.hostIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Runs xdotool with these arguments while pumping the editor; true if it succeeded.
bool xdotool(AEffGUIEditor& editor, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = "xdotool";
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return false;
        pump(editor, 5);
    }
    pump(editor, 150);  // the last events and repaints
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The colour the server holds at (x, y) of the window, read back through its visual.
CColor screenPixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return kTransparentCColor;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        const unsigned long v = (pixel >> shift) & mask;
        return static_cast<std::uint8_t>(mask ? v * 255 / mask : 0);
    };
    const CColor c(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask), 255);
    XDestroyImage(image);
    return c;
}

bool waitForPixel(AEffGUIEditor& editor, Display* display, Window window, int x, int y, CColor want) {
    for (int i = 0; i < 100; ++i) {
        XSync(display, False);
        if (screenPixel(display, window, x, y) == want) return true;
        pump(editor, 20);
    }
    return false;
}

std::string windowId(void* w) {
    return std::to_string(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(w)));
}

// A top-level window of ours, mapped.
Window mapTopWindow(Display* display) {
    const int screen = DefaultScreen(display);
    Window top = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 320, 100, 0, 0,
                                     WhitePixel(display, screen));
    XSelectInput(display, top, StructureNotifyMask);
    XMapWindow(display, top);
    for (XEvent e;;) {
        XNextEvent(display, &e);
        if (e.type == MapNotify) break;
    }
    return top;
}

struct Controls {
    CHorizontalSlider* slider;
    CAnimKnob* knob;
    COnOffButton* button;
};

// The background, a free-click slider, a knob at 0.3 and an on/off button.
Controls addControls(TestEditor* editor, CFrame* frame) {
    CBitmap* background = solidBitmap(277, 60, kBackground);
    CBitmap* track = solidBitmap(234, 13, kTrack);
    CBitmap* handle = solidBitmap(28, 13, kHandle);
    CBitmap* knobStrip = rowCodedBitmap(28, 2400);
    CBitmap* buttonImage = rowCodedBitmap(102, 28);
    frame->setBackground(background);
    auto* slider = new CHorizontalSlider(CRect(25, 18, 259, 31), editor, 0, CPoint(0, 0), 234,
                                         handle, track, CPoint(0, 0), kLeft);
    slider->setFreeClick(true);
    auto* knob = new CAnimKnob(CRect(230, 36, 258, 56), editor, 6, 120, 20, knobStrip);
    auto* button = new COnOffButton(CRect(88, 40, 190, 54), editor, 3, buttonImage);
    for (CControl* c : std::vector<CControl*>{slider, knob, button}) {
        frame->addView(c);
        c->forget();
    }
    for (CBitmap* b : {background, track, handle, knobStrip, buttonImage}) b->forget();
    knob->setValue(0.3f);
    return {slider, knob, button};
}

// The window of a frame, as X11 and as xdotool name it.
struct ChildWindow {
    Display* display;
    Window window;
    std::string id;
};

// Free click at x 40 (handle centre there), drag to 142: the handle centre ends at 142.
void checkTheDrag(TestEditor& editor, const ChildWindow& child, CHorizontalSlider* slider,
                  const RecordingHost& host, const FakeEffect& effect) {
    const std::string& id = child.id;
    check(xdotool(editor, {"mousemove", "--window", id, "40", "24", "mousedown", "1",
                           "mousemove", "--window", id, "80", "26",
                           "mousemove", "--window", id, "142", "60",  // below the slider
                           "mouseup", "1"}),
          "xdotool drag ran");
    check(std::fabs(slider->getValue() - 0.5f) < 1e-6, "slider value after the drag is 0.5 (got " +
                                                           std::to_string(slider->getValue()) + ")");
    const auto edits = host.edits();
    check(edits.size() >= 3 && edits.front().opcode == vst::audioMasterBeginEdit &&
              edits.back().opcode == vst::audioMasterEndEdit && edits.front().index == 0 &&
              edits.back().index == 0,
          "the drag is framed by begin and end edit of tag 0");
    check(effect.parameters[0] == slider->getValue(), "the effect received the value as automation");
    check(waitForPixel(editor, child.display, child.window, 130, 24, kHandle), "handle shown at its new place");
    check(waitForPixel(editor, child.display, child.window, 30, 24, kTrack), "track shown where the handle was");
}

// The wheel on the knob and a click on the button.
void checkWheelAndClick(TestEditor& editor, const ChildWindow& child, const Controls& controls) {
    const std::string& id = child.id;
    check(xdotool(editor, {"mousemove", "--window", id, "244", "46", "click", "4"}), "xdotool wheel ran");
    check(std::fabs(controls.knob->getValue() - 0.4f) < 1e-6,
          "wheel up on the knob adds 0.1 (got " + std::to_string(controls.knob->getValue()) + ")");
    check(xdotool(editor, {"mousemove", "--window", id, "139", "47", "click", "1"}), "xdotool click ran");
    check(controls.button->getValue() == 1.0f, "click on the button turns it on");
    // The lower half: image rows 14 … 27, so the button's first row shows row 14.
    check(waitForPixel(editor, child.display, child.window, 139, 40, CColor(14, 0, 77, 255)),
          "button shows its lower half");
}

int runCheck() {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        std::puts("skipped: no xdotool");
        return 77;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::puts("skipped: no X display (run under xvfb-run)");
        return 77;
    }
    Window top = mapTopWindow(display);

    RecordingHost host;
    FakeEffect effect;
    auto* editor = new TestEditor(&effect);  // deleted by the effect
    CFrame* frame = editor->openFrame(CRect(10, 10, 287, 70),
                                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(top)),
                                      platform::WindowKind::native);
    check(frame->isNativeWindow(), "frame opened an X11 child window");
    if (!frame->isNativeWindow()) return 1;
    const Controls controls = addControls(editor, frame);

    const ChildWindow child{display,
                            static_cast<Window>(reinterpret_cast<std::uintptr_t>(frame->getSystemWindow())),
                            windowId(frame->getSystemWindow())};
    pump(*editor, 200);
    check(waitForPixel(*editor, display, child.window, 5, 5, kBackground), "background shown in the window");
    check(waitForPixel(*editor, display, child.window, 30, 24, kHandle), "handle at value 0 shown");
    checkTheDrag(*editor, child, controls.slider, host, effect);
    checkWheelAndClick(*editor, child, controls);

    effect.setEditor(nullptr);
    editor->close();
    delete editor;
    XDestroyWindow(display, top);
    XCloseDisplay(display);
    return summary("x11_window_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main() { return grizzlewick::testing::runCheck(); }
