// The editor embedded in a window of ours: its pixels, the host's timer and descriptor, the
// gestures that reach the host (from process, and through flush when nothing processes), the
// drawn table in the state, and the host's changes moving the controls.
#include <cstdio>
#include <memory>
#include <string>

#include "tests/clap/checks.h"
#include "tests/support/block_words.h"
#include "tests/support/check_report.h"
#include "tests/support/host_window.h"
#include "tests/support/pixel_compare.h"

namespace grizzlewick::testing {
namespace {

// The host's side of the user-interface loop: every tick fires the plug-in's timers and
// descriptors, then runs a silent block when processing, or a flush when the plug-in asked for
// one; what the plug-in sends is kept in `sent`.
struct EditorHost {
    explicit EditorHost(Instance& fx) : fx(fx) {}
    Instance& fx;
    EventList pending;  // the host's own changes, for the next process or flush
    std::vector<AnyEvent> sent;
    int flushed = 0;
    std::vector<float> l = std::vector<float>(64, 0.0f), r = std::vector<float>(64, 0.0f);

    void tick() {
        for (const TestHost::Timer& t : std::vector<TestHost::Timer>(fx.host.timers)) fx.timers->onTimer(fx.plugin, t.id);
        for (int fd : std::vector<int>(fx.host.fds)) fx.fds->onFd(fx.plugin, fd, kPosixFdRead);
        OutputList out;
        if (fx.processing) {
            fx.process(l.data(), r.data(), l.data(), r.data(), 64, &pending, &out);
        } else if (fx.host.flushRequests > flushed) {
            flushed = fx.host.flushRequests;
            fx.params->flush(fx.plugin, pending.list(), out.list());
        } else {
            return;
        }
        pending.clear();
        sent.insert(sent.end(), out.events.begin(), out.events.end());
    }
};

// The events sent are one gesture on `id`: its beginning, values, its end. The last value.
bool oneGesture(const std::vector<AnyEvent>& events, Id id, double& last, std::string& seen) {
    last = -1;
    seen.clear();
    bool ok = events.size() >= 3;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const EventHeader& h = events[i].header;
        const std::uint16_t want = i == 0 ? kEventParamGestureBegin
                                   : i + 1 == events.size() ? kEventParamGestureEnd : kEventParamValue;
        const Id of = h.type == kEventParamValue ? events[i].param.paramId : events[i].gesture.paramId;
        seen += h.type == kEventParamValue ? 'v' : h.type == kEventParamGestureBegin ? 'b' : h.type == kEventParamGestureEnd ? 'e' : '?';
        ok = ok && h.type == want && of == id && h.spaceId == kCoreEventSpace && h.time == 0;
        if (h.type == kEventParamValue) last = events[i].param.value;
    }
    return ok && last >= 0;
}

bool attach(Instance& fx, HostWindow& window) {
    const Window parent = windowOf(window.parent());
    std::uint32_t w = 0, h = 0;
    const bool attached = fx.gui->create(fx.plugin, kNativeWindowApi, false) && fx.gui->getSize(fx.plugin, &w, &h) &&
                          fx.gui->setParent(fx.plugin, &parent) && fx.gui->show(fx.plugin);
    check(attached && w == kWidth && h == kHeight, std::string("created, 277 x 340, embedded in our ") +
                                                       window.windowSystem() + " window and shown");
    if (window.ownConnection() >= 0) {  // X11: the host drives the editor
        check(fx.host.timers.size() == 1 && fx.host.timers[0].periodMs == 25, "the editor registers one 25 ms timer");
        check(fx.host.fds.size() == 1 && fx.host.fds[0] >= 0 && fx.host.fds[0] != window.ownConnection(),
              "and the descriptor of its own X connection");
    }
    return attached;
}

// A drag on a slider: one gesture for the host, whose last value the effect holds.
void checkASliderDrag(HostWindow& window, EditorHost& host, Id id, int y, const char* how) {
    host.sent.clear();
    const int requests = host.fx.host.flushRequests;
    window.drag(60, y, 170, y, 6, false, [&host] { host.tick(); });
    double last = -1;
    std::string seen;
    const bool gesture = oneGesture(host.sent, id, last, seen);
    const std::vector<unsigned char> state = host.fx.save();
    check(gesture && host.fx.value(id) == last && wordFloat(state, 1 + static_cast<int>(id)) == static_cast<float>(last),
          std::string("a drag ") + how + ": gesture-begin, values and gesture-end for parameter " + std::to_string(id) +
              " (" + seen + "), the last value " + std::to_string(last) + " held");
    const bool asked = host.fx.host.flushRequests > requests;
    check(asked == !host.fx.processing, host.fx.processing ? "no flush asked for while processing"
                                                          : "the plug-in asked the host for a flush");
}

// Drawing on the shaper: the table reaches the state, the host learns the state changed, and
// the table is no parameter.
void checkDrawingOnTheShaper(HostWindow& window, EditorHost& host) {
    host.sent.clear();
    const int marks = host.fx.host.dirtyMarks;
    window.drag(80, 200, 190, 120, 22, false, [&host] { host.tick(); });
    const std::vector<unsigned char> drawn = host.fx.save();
    int changed = 0;
    for (int i = 0; i < 128; ++i) changed += wordInt(drawn, 8 + i) != 128 - i;
    check(wordInt(drawn, 8 + 10) == 97 && wordInt(drawn, 8 + 120) == 17 && changed >= 10,
          "the drawn entries are in the saved state (" + std::to_string(changed) + " changed)");
    bool onlyParameters = true;
    for (const AnyEvent& e : host.sent) onlyParameters = onlyParameters && e.param.paramId < static_cast<Id>(kParams);
    check(onlyParameters && host.fx.host.dirtyMarks > marks, "no parameter events for the table; the state marked dirty");
}

// The host moves a parameter: only that control moves on the screen.
void checkTheHostMovesASlider(HostWindow& window, EditorHost& host, Id id, double value, int top, int bottom) {
    const auto tick = [&host] { host.tick(); };
    window.run(200, tick);
    Pixels before, after;
    window.capture(before);
    host.pending.param(0, id, value);
    if (!host.fx.processing) {  // nothing runs: the host flushes its change itself
        host.fx.params->flush(host.fx.plugin, host.pending.list(), nullptr);
        host.pending.clear();
    }
    window.run(200, tick);
    window.capture(after);
    int first = 0, last = 0;
    const int moved = differingPixels(before, after, first, last);
    check(moved > 0 && first >= top && last <= bottom,
          std::string(host.fx.processing ? "a change in process" : "a change through flush") + " moves slider " +
              std::to_string(id) + " only (" + std::to_string(moved) + " pixels in rows " + std::to_string(first) +
              " to " + std::to_string(last) + ")");
}

}  // namespace

int editorCheck(const LoadedClap& clap, const char* referencePath) {
    Pixels reference;
    if (!readPng(referencePath, reference)) return (check(false, std::string("reference image ") + referencePath), 1);
    std::unique_ptr<HostWindow> window = HostWindow::create(kWidth, kHeight);
    if (!window) return (check(false, "a window of our own"), 1);
    Instance fx(clap.factory);
    if (!fx.valid()) return (check(false, "an instance"), 1);
    EditorHost host(fx);
    const auto tick = [&host] { host.tick(); };
    fx.activate(44100.0, 64);
    fx.start();
    if (!attach(fx, *window)) return 1;
    window->run(400, tick);
    checkAgainstTheReference(*window, reference);
    checkASliderDrag(*window, host, 0, 24, "while processing");
    checkTheHostMovesASlider(*window, host, 0, 0.2, 18, 31);
    fx.stop();
    fx.deactivate();
    checkASliderDrag(*window, host, 1, 54, "while nothing processes");
    checkDrawingOnTheShaper(*window, host);
    checkTheHostMovesASlider(*window, host, 2, 0.1, 78, 91);

    fx.gui->destroy(fx.plugin);
    check(fx.host.timers.empty() && fx.host.fds.empty(), "destroyed: the host's timer and descriptor are left");
    const Window parent = windowOf(window->parent());
    check(fx.gui->create(fx.plugin, kNativeWindowApi, false) && fx.gui->setParent(fx.plugin, &parent),
          "the editor opens again");
    window->run(100, tick);
    fx.gui->destroy(fx.plugin);
    return failures ? 1 : 0;
}

}  // namespace grizzlewick::testing
