// x11_reopen_check MODULE.so: the Linux module's editor opened, closed and opened again inside
// a real X11 window of ours, as a host does it. Checks the size asked for before the first
// open, that an idle request before any open does nothing, that each open puts exactly one
// 277 × 340 child window into ours and each close takes it away again, and that keyboard and
// knob-mode requests get the answer "not used". Run under Xvfb; exit 77 = no display.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "plugin/vst/aeffect.h"
#include "tests/support/check_report.h"
#include "tools/module_loader.h"
#include "tools/quiet_host.h"

namespace grizzlewick::testing {
namespace {

using tools::quietHost;

// Our window's children as the server sees them, with the size of the first.
int children(Display* display, Window parent, unsigned& width, unsigned& height) {
    XSync(display, False);
    Window root = 0, up = 0, *list = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, parent, &root, &up, &list, &n)) return -1;
    width = height = 0;
    if (n > 0) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, list[0], &a)) {
            width = static_cast<unsigned>(a.width);
            height = static_cast<unsigned>(a.height);
        }
    }
    if (list) XFree(list);
    return static_cast<int>(n);
}

int runCheck(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_reopen_check MODULE.so\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 77;
    tools::LoadedModule module = tools::loadModule(argv[1]);
    if (!module.handle) {
        std::printf("FAIL %s\n", module.error.c_str());
        return 1;
    }
    vst::AEffect* e = module.vstPluginMain ? module.vstPluginMain(quietHost) : nullptr;
    if (!e) {
        std::printf("FAIL no effect\n");
        return 1;
    }
    auto dispatch = [e](vst::int32 op, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                        float opt = 0.0f) { return e->dispatcher(e, op, index, value, ptr, opt); };
    dispatch(vst::effOpen);

    vst::ERect* rect = nullptr;
    dispatch(vst::effEditGetRect, 0, 0, &rect);
    check(rect && rect->top == 0 && rect->left == 0 && rect->bottom == 340 && rect->right == 277,
          "effEditGetRect before the first open: 0, 0, 340, 277");
    dispatch(vst::effEditIdle);

    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 277, 340, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    unsigned w = 0, h = 0;
    check(children(display, parent, w, h) == 0, "no child window before the first open");

    for (int round = 1; round <= 3; ++round) {
        const std::string r = " (open " + std::to_string(round) + ")";
        check(dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))) == 1,
              "effEditOpen answers 1" + r);
        for (int i = 0; i < 10; ++i) {
            dispatch(vst::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        check(children(display, parent, w, h) == 1 && w == 277 && h == 340,
              "one 277 x 340 child window in ours" + r);
        check(dispatch(vst::effEditKeyDown, 'a', 0, nullptr, 0.0f) == 0 &&
                  dispatch(vst::effEditKeyUp, 'a', 0, nullptr, 0.0f) == 0,
              "keys are left to the host" + r);
        check(dispatch(vst::effSetEditKnobMode, 0, 1) == 0, "knob mode request not used" + r);
        dispatch(vst::effEditClose);
        dispatch(vst::effEditIdle);
        check(children(display, parent, w, h) == 0, "effEditClose takes the child window away" + r);
    }

    dispatch(vst::effClose);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    tools::unloadModule(module);
    return summary("x11_reopen_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
