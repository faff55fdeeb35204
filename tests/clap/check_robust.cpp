// The calls a careless host makes: out of order, twice, with null or odd arguments. None may
// crash; each gets the answer the interface defines, and the instance works afterwards.
#include <vector>

#include "tests/clap/checks.h"
#include "tests/support/check_report.h"

namespace grizzlewick::testing {
namespace {

// Runs one instance through its life in the wrong order, then tries an outdated host. The steps
// build on each other: a refused activate must leave the instance fit for init, and each later
// check relies on the state the previous calls left.
void checkLifeCycle(const LoadedClap& clap) {
    const PluginFactory& f = *clap.factory;
    TestHost host;
    const Plugin* p = f.createPlugin(&f, host.record(), kPluginId);
    if (!p) return check(false, "a plug-in made");
    check(!p->activate(p, 44100.0, 1, 512), "activate before init: refused");
    check(p->init(p) && p->init(p), "init twice: accepted, once in effect");
    check(!p->startProcessing(p), "start_processing before activate: refused");
    // Neither call returns anything, so the activate that follows is what shows they left the
    // instance usable.
    p->stopProcessing(p);
    p->deactivate(p);
    // Left to right: the first activate has to succeed and the second, at another rate, has to
    // fail. The instance stays active for the calls below.
    check(p->activate(p, 44100.0, 1, 512) && !p->activate(p, 48000.0, 1, 512), "activate while active: refused");
    check(p->startProcessing(p), "start_processing once active");
    p->reset(p);
    p->onMainThread(p);
    p->destroy(p);  // still active and processing: the plug-in winds itself down
    TestHost old;
    // The copy keeps hostData pointing at old, so its callbacks still work; the version is all
    // that differs from a record the factory accepts.
    Host record = *old.record();
    record.clapVersion = {0, 9, 0};
    check(!f.createPlugin(&f, &record, kPluginId), "no plug-in for a host of version 0");
}

// Sends one instance a series of faulty blocks, changing a field or two of the same Process record
// between calls. The outputs start at 9.0, which neither silence nor an untouched buffer can be
// confused with: 9.0 means not written, 0.0 means cleared.
void checkProcessCalls(const LoadedClap& clap) {
    Instance fx(clap.factory);
    if (!fx.valid()) return check(false, "an instance");
    std::vector<float> l(256, 0.5f), r(256, 0.5f), outL(256, 9.0f), outR(256, 9.0f);
    EventList changes;
    // The list is sent twice. Before activate it must leave parameter 2 at 0.5; in the null buffer
    // call below it must bring it to 0.25.
    changes.param(0, 2, 0.25);
    check(fx.process(l.data(), r.data(), outL.data(), outR.data(), 256, &changes) == kProcessError && outL[0] == 9.0f &&
              fx.value(2) == 0.5,
          "process before activate: an error, nothing touched");
    fx.activate(44100.0, 256);
    fx.start();
    check(fx.plugin->process(fx.plugin, nullptr) == kProcessError, "process without its record: an error");

    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    AudioBuffer in{nullptr, nullptr, 2, 0, 0}, out{nullptr, nullptr, 2, 0, 0};
    Process p{0, 256, nullptr, &in, &out, 1, 1, changes.list(), nullptr};
    // An error in the audio does not excuse losing events: with no buffer to write to, the outputs
    // keep 9.0 but the parameter still moves.
    check(fx.plugin->process(fx.plugin, &p) == kProcessError && outL[0] == 9.0f && fx.value(2) == 0.25,
          "null buffers: an error, the parameter event applied");
    out.data32 = outs;
    // The outputs can be written now, so they must be cleared rather than left with old samples.
    // First frame of the left channel and last of the right stand for the whole block.
    check(fx.plugin->process(fx.plugin, &p) == kProcessError && outL[0] == 0.0f && outR[255] == 0.0f,
          "outputs but no inputs: an error, silence");
    in.data32 = ins;
    in.channelCount = out.channelCount = 1;
    // The previous call cleared this sample, so the marker goes back in before the next one.
    outL[0] = 9.0f;
    check(fx.plugin->process(fx.plugin, &p) == kProcessError && outL[0] == 0.0f, "one channel: an error, silence");
    in.channelCount = out.channelCount = 2;
    p.framesCount = 0;
    outL[0] = 9.0f;
    check(fx.plugin->process(fx.plugin, &p) == kProcessContinue && outL[0] == 9.0f, "zero frames: nothing to do");
    p.framesCount = 256;
    p.audioInputs = nullptr;
    p.audioInputsCount = 0;
    check(fx.plugin->process(fx.plugin, &p) == kProcessError, "no input ports: an error");

    // Events the effect has no use for change nothing.
    EventList odd;
    odd.param(0, 99, 0.7);          // no such parameter
    odd.midi(0, 0xB0, 70, 127, 1);  // a note port we do not have
    AnyEvent foreign{};
    // Makes param the union's active member before its fields are set.
    foreign.param = {};
    foreign.param.header = {sizeof(EventParamValue), 0, 7, kEventParamValue, 0};  // another event space
    foreign.param.value = 0.9;
    odd.add(foreign);
    AnyEvent truncated{};
    // The type claims a parameter value but the size covers the header alone. A reader going by
    // type only would take an id and a value from beyond the declared event.
    truncated.param.header = {sizeof(EventHeader), 0, kCoreEventSpace, kEventParamValue, 0};  // too short to be one
    odd.add(truncated);
    // Comparing whole saved blocks also catches a change to a saved value that none of these
    // events names.
    const std::vector<unsigned char> before = fx.save();
    check(fx.process(l.data(), r.data(), outL.data(), outR.data(), 256, &odd) == kProcessContinue && fx.save() == before,
          "unknown ids, ports, spaces and short events: ignored");
    // Brings back the input port removed above and leaves both event lists null; in and out still
    // point at the full stereo buffers.
    p = Process{0, 256, nullptr, &in, &out, 1, 1, nullptr, nullptr};
    outL[0] = 9.0f;
    check(fx.plugin->process(fx.plugin, &p) == kProcessContinue && outL[0] != 9.0f, "no event lists at all: processed");
    fx.stop();
    fx.stop();
    fx.deactivate();
    fx.deactivate();
    EventList late;
    // 0.125 has an exact binary form, so the value can be compared with ==. The flush without any
    // list comes second and must not disturb it.
    late.param(0, 1, 0.125);
    fx.params->flush(fx.plugin, late.list(), nullptr);
    fx.params->flush(fx.plugin, nullptr, nullptr);
    check(fx.value(1) == 0.125, "flush while inactive applies the changes");
}

// Needs a valid instance but no activation. The calls share a few checks, so a failed line tells
// the group and not the single call.
void checkNullArguments(Instance& fx) {
    const Plugin* p = fx.plugin;
    double v = 0;
    char text[8] = "x";
    check(!fx.params->getInfo(p, 0, nullptr) && !fx.params->getValue(p, 0, nullptr) &&
              !fx.params->valueToText(p, 0, 0.5, nullptr, 8) && !fx.params->valueToText(p, 0, 0.5, text, 0) &&
              !fx.params->textToValue(p, 0, nullptr, &v) && !fx.params->textToValue(p, 0, "0", nullptr) &&
              !fx.params->textToValue(p, 0, "no number", &v),
          "parameter calls with null or useless arguments: false");
    check(fx.params->valueToText(p, 6, 0.5, text, 4) && text[3] == 0, "a text cut to a small buffer");
    check(!fx.audioPorts->get(p, 0, true, nullptr) && !fx.notePorts->get(p, 0, false, nullptr), "port calls without room");
    std::uint32_t w = 0;
    // The width has room and the height has none: one missing pointer is enough for a refusal.
    check(!fx.gui->getSize(p, &w, nullptr) && !fx.gui->getPreferredApi(p, nullptr, nullptr), "gui calls without room");
    check(fx.params->count(nullptr) == 0 && !fx.plugin->getExtension(nullptr, kExtParams),
          "calls through a null record: zero");
}

// Follows the editor from not created, through one successful create, to destroyed twice. It has
// to start without an editor, or the first check fails.
void checkGuiCalls(Instance& fx) {
    const Plugin* p = fx.plugin;
    const Window window = windowOf(nullptr);
    check(!fx.gui->setParent(p, &window), "set_parent before create: refused");
    check(!fx.gui->create(p, kForeignWindowApi, false) && !fx.gui->create(p, "cocoa", false) &&
              !fx.gui->create(p, nullptr, false) && !fx.gui->create(p, kNativeWindowApi, true),
          "gui.create with an unsupported api or floating: refused");
    // Nothing has been created yet; the create below shows that this destroy did no harm.
    fx.gui->destroy(p);
    check(fx.gui->create(p, kNativeWindowApi, false) && !fx.gui->create(p, kNativeWindowApi, false),
          "gui.create, and again while created: refused");
    // The handle is 1, not null, so the api name is the only ground for refusing this window. The
    // native window with its null handle covers the other case.
    Window other = windowOf(reinterpret_cast<void*>(1));
    other.api = kForeignWindowApi;
    check(!fx.gui->setParent(p, &other) && !fx.gui->setParent(p, nullptr) && !fx.gui->setParent(p, &window),
          "set_parent with another api, without a window or a null parent: refused");
    check(!fx.gui->setSize(p, 300, 300) && fx.gui->setSize(p, kWidth, kHeight), "set_size: only its own size");
    fx.gui->destroy(p);
    fx.gui->destroy(p);
}

}  // namespace

// The first two checks make their own instances; the last two share one. All of them are gone when
// this returns, before the caller unloads the module.
int robustCheck(const LoadedClap& clap) {
    checkLifeCycle(clap);
    checkProcessCalls(clap);
    Instance fx(clap.factory);
    if (!fx.valid()) return (check(false, "an instance"), 1);
    checkNullArguments(fx);
    checkGuiCalls(fx);
    return failures ? 1 : 0;
}

}  // namespace grizzlewick::testing
