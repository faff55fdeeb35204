// `editor MODULE`: the plug-in's editor in a window of our own, idled as a host idles it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/commands.h"
#include "host/editor_window.h"
#include "host/errors.h"
#include "host/output_file.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/preset_file.h"

namespace grizzlewick::host {

namespace {

// Shows a plug-in's editor in an X11 window, keeps it alive with idle calls, and can drag the
// mouse over it, take a screenshot and save the resulting state. EditorSession owns both the
// window and the plug-in: its constructor sets the parameters and opens the editor, drag and
// idleFor then run it, and finish takes the picture and closes the editor. The plug-in stays
// loaded after finish, because runEditor still captures its state and report still reads the
// host's counters. All of this happens in one thread, so a long plug-in call delays window events
// and mouse steps.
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
    "Files are written whole or not at all, and none of them may be the --state file or MODULE.\n"
    "\n"
    "Prints one line: the window size, idle calls, the drag and what the plug-in reported\n"
    "(audioMasterAutomate, BeginEdit and EndEdit counts).\n";

// In idleFor this is the pause between two idle calls, so the real period is a little longer by
// the time of the call itself. In idleIfDue it is the least time between them.
constexpr auto kIdlePeriod = std::chrono::milliseconds(25);
// Shorter than the idle period, so several mouse steps pass between two idle calls: with steps 8
// ms apart, one is due after about every third or fourth.
constexpr auto kStepPeriod = std::chrono::milliseconds(8);  // between two mouse positions of a drag
constexpr double kSettleSeconds = 0.25;

// buttonsText keeps the user's own wording for the report. Its default has to name the button that
// a default DragButtons presses.
struct Options {
    std::string module, screenshot, state, saveState, buttonsText = "left";
    std::vector<ParamAssignment> sets;
    bool haveDrag = false;
    Drag drag;
    DragButtons buttons;
    double seconds = 1.0;
};

// False after --help. Refuses outputs that are inputs (or each other) before anything opens.
bool parse(const Args& args, Options& o) {
    if (helpAsked(args, kHelp)) return false;
    o.module = positionalArguments(args, "editor", 1, "MODULE", [&](std::size_t& i) {
        std::string v;
        if (takeOption(args, i, "--screenshot", v)) o.screenshot = v;
        else if (takeOption(args, i, "--drag", v)) {
            o.drag = parseDrag(v);
            o.haveDrag = true;
        } else if (takeOption(args, i, "--buttons", v)) {
            o.buttons = parseButtons(v);
            o.buttonsText = v;
        } else if (takeOption(args, i, "--seconds", v)) o.seconds = parseSeconds(v);
        else if (takeOption(args, i, "--set", v)) o.sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--state", v)) o.state = v;
        else if (takeOption(args, i, "--save-state", v)) o.saveState = v;
        else return false;
        return true;
    })[0];
    refuseOverwritingInputs("editor", {{"--screenshot", o.screenshot}, {"--save-state", o.saveState}},
                            {{"--state", o.state}, {"MODULE", o.module}});
    return true;
}

// Writes width and height only when it returns true, so after a failed call the caller still has
// the earlier size. Empty, negative or larger than 8192 in either direction counts as no size.
bool editorSize(Plugin& plugin, int& width, int& height) {
    // Starts as null so that a plug-in that leaves the pointer alone is recognised. The rectangle
    // is read here and not freed.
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

// The plug-in with its editor open in our window, idled as a host idles it. Whatever happens,
// the editor is closed before the effect, and the effect before the display.
class EditorSession {
public:
    explicit EditorSession(const Options& o)
        : window(EditorWindow::connect()), plugin(o.module, kDefaultSampleRate, kDefaultBlockSize) {
        // Asked only when there is a drag, so a run without one does not depend on synthetic
        // input.
        if (o.haveDrag) window->requireSyntheticInput();
        if (!plugin.hasFlag(vst::effFlagsHasEditor))
            throw RunError("the plug-in has no editor (effFlagsHasEditor is clear)");
        if (!o.state.empty()) applyPreset(plugin, loadPresetFile(o.state));
        applyAssignments(plugin, o.sets);
        plugin.resume();
        // The size is asked for both before and after opening, since an editor may not know it
        // until it is open. If there is no answer yet, the window starts at 320 x 240; should the
        // editor then report 600 x 400, it is resized below.
        const bool sizedBeforeOpen = editorSize(plugin, width, height);
        window->create(width, height, printable(plugin.effectName()) + " - grizzlewick-host");
        // Set before effEditOpen, so that it already holds during callbacks the plug-in makes
        // while it is opening.
        plugin.host().editorOpen = true;
        open = true;
        const auto opened = plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window->nativeHandle()));
        // An answer of 0 is not enough to fail: it counts only if the editor gave no valid size
        // before opening and gives none now.
        if (opened == 0 && !sizedBeforeOpen && !editorSize(plugin, width, height))
            throw RunError("the plug-in did not open its editor (effEditOpen answered 0 and gave no size)");
        if (editorSize(plugin, width, height)) window->resize(width, height);
        lastIdle = std::chrono::steady_clock::now();
    }
    // Has nothing left to do after finish(), because closeEditor() acts only once.
    ~EditorSession() { closeEditor(); }

    void idle() {
        plugin.dispatch(vst::effEditIdle);
        // Taken after the call, so the time the plug-in spends in it does not count towards the
        // next idle period.
        lastIdle = std::chrono::steady_clock::now();
        ++idles;
        pump();
        HostContext& host = plugin.host();
        // Taking the value and putting back 0 in one step means that a size request is acted on
        // once. Both values must be positive, so half a request does not resize the window.
        const int rw = host.requestedWidth.exchange(0);
        const int rh = host.requestedHeight.exchange(0);
        if (rw > 0 && rh > 0) window->resize(rw, rh);
    }
    // Between mouse steps the host's idle timer keeps its own pace.
    void idleIfDue() {
        // Window events are handled in either case, because idle() pumps them itself.
        if (std::chrono::steady_clock::now() - lastIdle >= kIdlePeriod) idle();
        else pump();
    }
    // Ends early when the user closes the window, and does nothing for zero or negative seconds.
    // The time is checked before each round, so the wait may overrun by one idle call and its
    // pause.
    void idleFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closedByUser && std::chrono::steady_clock::now() < until) {
            idle();
            std::this_thread::sleep_for(kIdlePeriod);
        }
    }
    // The window's pixels; then the editor closed and the window gone.
    RgbImage finish(bool capture) {
        RgbImage shot;
        // The picture must be taken while the editor is still open and drawing into the window.
        if (capture) shot = window->capture();
        closeEditor();
        // Handles the events that closing the editor has left behind while the window still
        // exists.
        window->pump();
        window->destroy();
        return shot;
    }

    // Members are destroyed in reverse order, so the window has to stay declared before the
    // plug-in to outlive it. The order also makes a missing display fail before the module is
    // loaded.
    std::unique_ptr<EditorWindow> window;
    Plugin plugin;
    int width = 320, height = 240;  // until the editor tells its size
    int idles = 0;
    bool closedByUser = false;

private:
    // window->pump() stands on the left so that it runs each time. With the operands swapped,
    // events would no longer be handled once the window was closed. The flag never goes back to
    // false.
    void pump() { closedByUser = window->pump() || closedByUser; }
    void closeEditor() {
        if (!open) return;
        // Cleared before the plug-in is called, so a second call, such as the destructor's after
        // finish(), returns at once.
        open = false;
        plugin.dispatch(vst::effEditClose);
        plugin.host().editorOpen = false;
    }
    bool open = false;
    std::chrono::steady_clock::time_point lastIdle;
};

// Press, move in steps of about 2 pixels, release; idling goes on. Returns the steps.
int drag(EditorSession& s, const Drag& d, const DragButtons& b) {
    EditorWindow& w = *s.window;
    s.idleFor(kSettleSeconds);
    // The longer of the two axes sets the number of steps. A drag by 100 and 40 pixels takes 50
    // steps, or about 0.4 s; a drag by 0 or 1 pixel still takes one.
    const int distance = std::max(std::abs(d.x2 - d.x1), std::abs(d.y2 - d.y1));
    const int steps = std::max(1, distance / 2);
    w.movePointer(d.x1, d.y1);
    s.idleFor(0.05);
    // Modifiers go down before the button and come up after it, in reverse order, so the plug-in
    // sees them held during the press, the moves and the release.
    if (b.shift) w.modifier(EditorWindow::Modifier::Shift, true);
    if (b.alt) w.modifier(EditorWindow::Modifier::Alt, true);
    if (b.ctrl) w.modifier(EditorWindow::Modifier::Ctrl, true);
    w.button(b.button, true);
    std::this_thread::sleep_for(kStepPeriod);
    s.idleIfDue();
    for (int k = 1; k <= steps; ++k) {
        // Each position is worked out from the start point, so rounding does not add up and the
        // last step lands exactly on X2,Y2. From 10 to 17 in 3 steps, x goes to 12, 14 and 17;
        // dividing before multiplying would lose these fractions.
        w.movePointer(d.x1 + (d.x2 - d.x1) * k / steps, d.y1 + (d.y2 - d.y1) * k / steps);
        std::this_thread::sleep_for(kStepPeriod);
        s.idleIfDue();
    }
    w.button(b.button, false);
    if (b.ctrl) w.modifier(EditorWindow::Modifier::Ctrl, false);
    if (b.alt) w.modifier(EditorWindow::Modifier::Alt, false);
    if (b.shift) w.modifier(EditorWindow::Modifier::Shift, false);
    // Gives the plug-in idle calls in which to react to the release before the picture is taken.
    s.idleFor(kSettleSeconds);
    return steps;
}

void report(const EditorSession& s, const Options& o, int steps, const RgbImage& shot, double seconds) {
    const HostContext& host = s.plugin.host();
    std::string line = "editor: " + std::to_string(s.width) + " x " + std::to_string(s.height) + ", " +
                       std::to_string(s.idles) + " idle calls in ";
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f s", seconds);
    line += secs;
    if (s.closedByUser) line += " (window closed by the user)";
    if (o.haveDrag)
        line += "; drag " + std::to_string(o.drag.x1) + "," + std::to_string(o.drag.y1) + " -> " +
                std::to_string(o.drag.x2) + "," + std::to_string(o.drag.y2) + " in " + std::to_string(steps) +
                " steps with " + o.buttonsText;
    line += "; plug-in sent " + std::to_string(host.automateCount.load()) + " automate";
    // The last index and value are printed only if the plug-in has reported a change; before that
    // they say nothing.
    if (host.automateCount.load() > 0) {
        char last[64];
        std::snprintf(last, sizeof last, " (last: parameter %d = %g)", host.lastAutomatedIndex.load(),
                      static_cast<double>(host.lastAutomatedValue.load()));
        line += last;
    }
    line += ", " + std::to_string(host.beginEditCount.load()) + " begin edit, " +
            std::to_string(host.endEditCount.load()) + " end edit";
    if (!o.screenshot.empty())
        line += "; screenshot " + o.screenshot + " (" + std::to_string(shot.width) + " x " +
                std::to_string(shot.height) + ")";
    if (!o.saveState.empty()) line += "; state " + o.saveState;
    std::printf("%s\n", line.c_str());
}

}  // namespace

int runEditor(const Args& args) {
    Options o;
    if (!parse(args, o)) return 0;
    std::optional<OutputFile> screenshot, saveState;  // opened first: a missing folder fails at once
    if (!o.screenshot.empty()) screenshot.emplace(o.screenshot);
    if (!o.saveState.empty()) saveState.emplace(o.saveState);
    EditorSession session(o);
    const auto start = std::chrono::steady_clock::now();
    const int steps = o.haveDrag ? drag(session, o.drag, o.buttons) : 0;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // --seconds covers the drag as well. A drag of 100 pixels takes roughly 0.25 + 0.05 + 0.4 +
    // 0.25 s, so with the default of 1 s only a few hundredths remain; a longer drag is not cut
    // short.
    if (elapsed < o.seconds) session.idleFor(o.seconds - elapsed);
    session.idle();  // so that the last redraw reaches the server before we read it back
    const RgbImage shot = session.finish(screenshot.has_value());
    if (screenshot) writePng(*screenshot, shot);
    // Captured after the editor has closed, so the file includes what the drag changed. This needs
    // the session, which holds the plug-in, to be still alive.
    if (saveState) writeWholeFile(*saveState, fxp::write(capturePreset(session.plugin)));
    report(session, o, steps, shot, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

}  // namespace grizzlewick::host
