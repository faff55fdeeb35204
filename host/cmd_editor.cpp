// `editor MODULE`: the plug-in's editor in a window of our own, idled as a host idles it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/commands.h"
#include "host/editor_window.h"
#include "host/errors.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/preset_file.h"

namespace grizzlewick::host {

namespace {

const char* const kHelp =
    "Usage: grizzlewick-host editor MODULE [options]\n"
    "\n"
    "Opens the plug-in's editor (effEditOpen) in an X11 window of its own, sized from\n"
    "effEditGetRect, and calls effEditIdle every 25 ms for S seconds; optionally drags the mouse\n"
    "across the window (XTest) and writes a screenshot before closing the editor. Needs an X\n"
    "display (DISPLAY); headless: xvfb-run -a grizzlewick-host editor ...\n"
    "\n"
    "Options:\n"
    "  --seconds S                 how long the editor stays open (default 1); a drag starts\n"
    "                              after 0.25 s and the time after it is at least 0.25 s\n"
    "  --drag X1,Y1:X2,Y2          press at X1,Y1, move in steps of about 2 pixels, 8 ms apart,\n"
    "                              to X2,Y2, release (idling goes on); window coordinates\n"
    "  --buttons LIST              the drag's button and modifiers: left (default), middle,\n"
    "                              right, shift, alt, ctrl, joined by ',' or '+', e.g. left+shift\n"
    "  --screenshot OUT.png        the window's pixels at the end, as an RGB PNG\n"
    "  --state FILE.fxp            load a preset before opening the editor\n"
    "  --save-state FILE.fxp       save the plug-in's state after closing the editor (as\n"
    "                              `state save` writes it)\n"
    "  --set INDEX_OR_NAME=VALUE   set a parameter before opening the editor; repeatable\n"
    "\n"
    "Prints one line: the window size, idle calls, the drag and what the plug-in reported\n"
    "(audioMasterAutomate, BeginEdit and EndEdit counts).\n";

constexpr auto kIdlePeriod = std::chrono::milliseconds(25);
constexpr auto kStepPeriod = std::chrono::milliseconds(8);  // between two mouse positions of a drag
constexpr double kSettleSeconds = 0.25;

bool editorSize(Plugin& plugin, int& width, int& height) {
    vst::ERect* rect = nullptr;
    plugin.dispatch(vst::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr) return false;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

int runEditor(const Args& args) {
    std::vector<std::string> positional;
    std::vector<ParamAssignment> sets;
    std::string screenshot, state, saveState, v, buttonsText = "left";
    bool haveDrag = false;
    Drag drag;
    DragButtons buttons;
    double seconds = 1.0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (isHelp(a)) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (takeOption(args, i, "--screenshot", v)) screenshot = v;
        else if (takeOption(args, i, "--drag", v)) {
            drag = parseDrag(v);
            haveDrag = true;
        } else if (takeOption(args, i, "--buttons", v)) {
            buttons = parseButtons(v);
            buttonsText = v;
        } else if (takeOption(args, i, "--seconds", v)) {
            seconds = parseNumber(v, "--seconds");
            if (seconds < 0.0 || seconds > 3600.0) throw UsageError("--seconds: '" + v + "' is outside 0 .. 3600");
        } else if (takeOption(args, i, "--set", v)) sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--state", v)) state = v;
        else if (takeOption(args, i, "--save-state", v)) saveState = v;
        else {
            rejectUnknownOption(a, "editor");
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) throw UsageError("editor: expected one MODULE (see editor --help)");

    auto window = EditorWindow::connect();
    if (haveDrag) window->requireSyntheticInput();
    Plugin plugin(positional[0], kDefaultSampleRate, kDefaultBlockSize);
    if (!plugin.hasFlag(vst::effFlagsHasEditor))
        throw RunError("the plug-in has no editor (effFlagsHasEditor is clear)");
    if (!state.empty()) applyPreset(plugin, loadPresetFile(state));
    applyAssignments(plugin, sets);
    plugin.resume();

    int width = 0, height = 0;
    const bool sizedBeforeOpen = editorSize(plugin, width, height);
    if (!sizedBeforeOpen) {
        width = 320;  // until the editor tells its size after effEditOpen
        height = 240;
    }
    window->create(width, height, printable(plugin.effectName()) + " - grizzlewick-host");
    HostContext& host = plugin.host();
    host.editorOpen = true;
    // Whatever happens from here on, the editor is closed before the effect.
    struct EditorGuard {
        Plugin& plugin;
        bool open = true;
        void close() {
            if (!open) return;
            open = false;
            plugin.dispatch(vst::effEditClose);
            plugin.host().editorOpen = false;
        }
        ~EditorGuard() { close(); }
    } guard{plugin};
    const auto opened = plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window->nativeHandle()));
    if (opened == 0 && !sizedBeforeOpen && !editorSize(plugin, width, height))
        throw RunError("the plug-in did not open its editor (effEditOpen answered 0 and gave no size)");
    if (editorSize(plugin, width, height)) window->resize(width, height);

    const auto start = std::chrono::steady_clock::now();
    int idles = 0;
    bool closed = false;
    auto lastIdle = std::chrono::steady_clock::now();
    auto idle = [&]() {
        plugin.dispatch(vst::effEditIdle);
        lastIdle = std::chrono::steady_clock::now();
        ++idles;
        closed = window->pump() || closed;
        const int rw = host.requestedWidth.exchange(0);
        const int rh = host.requestedHeight.exchange(0);
        if (rw > 0 && rh > 0) window->resize(rw, rh);
    };
    // Between mouse steps the host's idle timer keeps its own pace.
    auto idleIfDue = [&]() {
        if (std::chrono::steady_clock::now() - lastIdle >= kIdlePeriod) idle();
        else closed = window->pump() || closed;
    };
    auto idleFor = [&](double s) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (!closed && std::chrono::steady_clock::now() < until) {
            idle();
            std::this_thread::sleep_for(kIdlePeriod);
        }
    };

    int steps = 0;
    if (haveDrag) {
        idleFor(kSettleSeconds);
        const int distance = std::max(std::abs(drag.x2 - drag.x1), std::abs(drag.y2 - drag.y1));
        steps = std::max(1, distance / 2);
        window->movePointer(drag.x1, drag.y1);
        idleFor(0.05);
        if (buttons.shift) window->modifier(EditorWindow::Modifier::Shift, true);
        if (buttons.alt) window->modifier(EditorWindow::Modifier::Alt, true);
        if (buttons.ctrl) window->modifier(EditorWindow::Modifier::Ctrl, true);
        window->button(buttons.button, true);
        std::this_thread::sleep_for(kStepPeriod);
        idleIfDue();
        for (int s = 1; s <= steps; ++s) {
            const int x = drag.x1 + (drag.x2 - drag.x1) * s / steps;
            const int y = drag.y1 + (drag.y2 - drag.y1) * s / steps;
            window->movePointer(x, y);
            std::this_thread::sleep_for(kStepPeriod);
            idleIfDue();
        }
        window->button(buttons.button, false);
        if (buttons.ctrl) window->modifier(EditorWindow::Modifier::Ctrl, false);
        if (buttons.alt) window->modifier(EditorWindow::Modifier::Alt, false);
        if (buttons.shift) window->modifier(EditorWindow::Modifier::Shift, false);
        idleFor(kSettleSeconds);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed < seconds) idleFor(seconds - elapsed);
    // One more pass so that the last redraw reaches the server before we read it back.
    idle();

    RgbImage shot;
    if (!screenshot.empty()) shot = window->capture();
    guard.close();
    window->pump();
    window->destroy();
    if (!screenshot.empty()) writePng(screenshot, shot);
    if (!saveState.empty()) writeFile(saveState, fxp::write(capturePreset(plugin)));

    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string line = "editor: " + std::to_string(width) + " x " + std::to_string(height) + ", " +
                       std::to_string(idles) + " idle calls in ";
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f s", total);
    line += secs;
    if (closed) line += " (window closed by the user)";
    if (haveDrag)
        line += "; drag " + std::to_string(drag.x1) + "," + std::to_string(drag.y1) + " -> " +
                std::to_string(drag.x2) + "," + std::to_string(drag.y2) + " in " + std::to_string(steps) +
                " steps with " + buttonsText;
    line += "; plug-in sent " + std::to_string(host.automateCount.load()) + " automate";
    if (host.automateCount.load() > 0) {
        char last[64];
        std::snprintf(last, sizeof last, " (last: parameter %d = %g)", host.lastAutomatedIndex.load(),
                      static_cast<double>(host.lastAutomatedValue.load()));
        line += last;
    }
    line += ", " + std::to_string(host.beginEditCount.load()) + " begin edit, " +
            std::to_string(host.endEditCount.load()) + " end edit";
    if (!screenshot.empty())
        line += "; screenshot " + screenshot + " (" + std::to_string(shot.width) + " x " +
                std::to_string(shot.height) + ")";
    if (!saveState.empty()) line += "; state " + saveState;
    std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace grizzlewick::host
