// A small VST 3 host of our own: loads a bundle through its entry points and drives the
// component as hosts do. The same source runs natively against the Linux binary and under
// wine against both Windows DLLs.
//
//   vst3_check BUNDLE identity                  factory, class, buses, parameters and texts
//   vst3_check BUNDLE render --vst2 MODULE [--out FILE]
//                                               a generated signal with automation through the
//                                               bundle and through the VST 2.4 module: bit for
//                                               bit the same; FILE gets the bundle's output
//   vst3_check BUNDLE state                     the saved state round trip, bad streams
//   vst3_check BUNDLE robust                    lifecycle and process calls a careless host makes
//   vst3_check BUNDLE editor --reference PNG    the editor in a window of ours: pixels, gestures,
//                                               host changes, the run loop
//   vst3_check BUNDLE facts                     prints what a host is shown (the latency, event
//                                               inputs, the texts across each parameter's
//                                               range), for the manual's check; no checks
//   vst3_check BUNDLE reload                    loads, uses (editor offscreen) and unloads the
//                                               bundle again and again: nothing stays behind
//
// One line per check (facts: one a line); exit 0 when all pass, 1 on a failure, 2 on a bad command line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/block_words.h"
#include "tests/support/check_report.h"
#include "dsp/bits.h"
#include "tests/support/pixel_compare.h"
#include "tests/support/reload_check.h"
#include "tests/support/render_plan.h"
#include "tests/support/vst2_instance.h"
#include "tests/vst3/bundle_loader.h"
#include "tests/vst3/component_instance.h"
#include "tests/vst3/host_objects.h"
#include "tools/module_loader.h"

namespace grizzlewick::testing {
namespace {

using tools::LoadedModule;
using tools::loadModule;
using tools::unloadModule;

// The saved block is 141 words of 4 bytes. Word 0 is the version, words 1, 3 and 5 hold parameters
// 0, 2 and 4, and words 8 to 135 are the 128 table entries; five more words follow the table. The
// checks below index it by word, so a change of layout touches them all.
constexpr int kBlockBytes = 564;
constexpr int kParams = 9;
constexpr int kWidth = 277, kHeight = 340;

// ---------------------------------------------------------------- identity

// The factory, its one class and that class's texts; false if there is no effect class.
bool checkFactory(IPluginFactory* factory, PClassInfo& info) {
    PFactoryInfo fi{};
    check(factory->getFactoryInfo(&fi) == kResultOk && std::strcmp(fi.vendor, "Ostrolume") == 0, "factory of Ostrolume");
    check(factory->countClasses() == 1, "one class");
    void* f3 = nullptr;
    // A successful query adds a reference, which is given back by the release at the end of the f3
    // branch.
    check(factory->queryInterface(IPluginFactory3::iid.data(), &f3) == kResultOk && f3, "the factory is an IPluginFactory3");
    if (!findClass(factory, info)) {
        check(false, "an Audio Module Class");
        return false;
    }
    check(std::strcmp(info.name, "Grizzlewick") == 0 && info.cardinality == 0x7FFFFFFF, "class Grizzlewick, many instances");
    if (f3) {
        auto* factory3 = static_cast<IPluginFactory3*>(f3);
        PClassInfo2 c2{};
        check(factory3->getClassInfo2(0, &c2) == kResultOk && std::strcmp(c2.subCategories, "Fx") == 0 &&
                  std::strcmp(c2.vendor, "Ostrolume") == 0 && std::strcmp(c2.version, "1.0.0") == 0 && c2.classFlags == 0,
              std::string("class info 2: '") + c2.subCategories + "', '" + c2.vendor + "', version " + c2.version);
        PClassInfoW cw{};
        // The Unicode record has to carry the same 16-byte id as the plain one, or a host would
        // take them for two classes.
        check(factory3->getClassInfoUnicode(0, &cw) == kResultOk && text8(cw.name) == "Grizzlewick" &&
                  std::memcmp(cw.cid, info.cid, 16) == 0,
              "unicode class info");
        std::printf("     class id");
        // Without the cast a byte such as 0x9A would be sign-extended where char is signed, and
        // print as FFFFFF9A.
        for (int i = 0; i < 16; ++i) std::printf("%02X", static_cast<unsigned char>(info.cid[i]));
        std::printf(" (as laid out in memory here)\n");
        factory3->release();
    }
    // True even when some checks failed: they are counted in failures, and the class can still be
    // instantiated for the rest.
    return true;
}

// One stereo bus each way, 32-bit samples, no controller class of its own.
void checkBusesAndSampleSizes(ComponentInstance& fx) {
    TUID controllerClass{};
    // The answer that sends a host to the component itself for the controller, which fits
    // identity()'s check that one object has all three faces.
    check(fx.component->getControllerClassId(controllerClass) == kNotImplemented, "no separate controller class");
    BusInfo bus{};
    check(fx.component->getBusCount(kAudio, kInput) == 1 && fx.component->getBusCount(kAudio, kOutput) == 1 &&
              fx.component->getBusCount(kEvent, kInput) == 0,
          "one audio bus each way, no event bus");
    check(fx.component->getBusInfo(kAudio, kOutput, 0, bus) == kResultOk && bus.channelCount == 2 && bus.busType == kMain,
          "stereo main output");
    SpeakerArrangement stereo = kStereo, mono = kMono;
    // The same call with mono has to fail with kResultFalse, so that a host learns to fall back to
    // stereo.
    check(fx.processor->setBusArrangements(&stereo, 1, &stereo, 1) == kResultTrue &&
              fx.processor->setBusArrangements(&mono, 1, &mono, 1) == kResultFalse,
          "stereo arrangement only");
    check(fx.processor->canProcessSampleSize(kSample32) == kResultTrue &&
              fx.processor->canProcessSampleSize(kSample64) == kResultFalse,
          "32-bit samples");
}

// The nine parameters: titles, steps, defaults and their texts, which read back.
void checkParameters(ComponentInstance& fx) {
    // Steps count the intervals, not the choices: 0 is continuous, 1 is a switch, 3 gives four
    // filter types at 0, 1/3, 2/3 and 1. The leading spaces of the texts are part of the
    // comparison.
    const struct {
        const char* title;
        int32 steps;
        double defaultValue;
        const char* defaultText;
    } params[kParams] = {
        {"PreGain", 0, 0.5, "      0"},   {"PrePan", 0, 0.5, "      0"},   {"PostGain", 0, 0.5, "      0"},
        {"ShaperSw", 1, 1.0, "on"},       {"Wet Dry", 0, 1.0, "    100"},  {"Pre FlTy", 3, 0.0, " off"},
        {"Pre Cut", 0, 0.5, "    562"},   {"PostFlTy", 3, 0.0, " off"},   {"Post Cut", 0, 0.5, "    562"},
    };
    check(fx.controller->getParameterCount() == kParams, "nine parameters");
    for (int32 i = 0; i < kParams; ++i) {
        vst3::ParameterInfo p{};
        const bool got = fx.controller->getParameterInfo(i, p) == kResultOk;
        String128 shown{};
        fx.controller->getParamStringByValue(p.id, p.defaultNormalizedValue, shown);
        // Starts outside the 0 to 1 range, so a call that leaves it unwritten does not pass for a
        // real value.
        ParamValue back = -1;
        const bool readBack = fx.controller->getParamValueByString(p.id, shown, back) == kResultOk;
        String128 again{};
        // The round trip is compared as text, not as a value. The text is rounded, so a range of
        // values shares \"562\" and the parsed one need not equal the one shown.
        fx.controller->getParamStringByValue(p.id, back, again);
        std::printf("     %u %-8s steps %d default %.3f '%s'\n", p.id, text8(p.title).c_str(), p.stepCount,
                    p.defaultNormalizedValue, text8(shown).c_str());
        check(got && p.id == static_cast<ParamID>(i) && text8(p.title) == params[i].title &&
                  p.stepCount == params[i].steps && p.defaultNormalizedValue == params[i].defaultValue &&
                  (p.flags & vst3::ParameterInfo::kCanAutomate) && text8(shown) == params[i].defaultText,
              std::string("parameter ") + params[i].title);
        check(readBack && text8(again) == text8(shown), std::string("its text reads back: ") + params[i].title);
    }
    String128 shown{};
    // Parameter 5 is the pre filter type; 2/3 is its third choice of four. \"BANDPASS\" is exactly
    // 8 characters, so a buffer that counted the terminator among the 8 would cut it.
    fx.controller->getParamStringByValue(5, 2 / 3.0, shown);
    check(text8(shown) == "BANDPASS", "the band-pass text fits 8 characters: '" + text8(shown) + "'");
}

// Stops early when there is no class or no usable instance, since the later checks call through
// its pointers. Otherwise it runs them all and reports failures together.
int identity(IPluginFactory* factory) {
    PClassInfo info{};
    if (!checkFactory(factory, info)) return 1;
    ComponentInstance fx(factory, info.cid);
    check(fx.valid(), "the component is also processor and controller");
    if (!fx.valid()) return 1;
    checkBusesAndSampleSizes(fx);
    checkParameters(fx);
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- facts

// One fact a line, tab-separated, for tests/docs/check_figures.py: each text at the normalised
// values a VST 2.4 host would send, a stepped parameter at each of its steps.
int facts(IPluginFactory* factory) {
    PClassInfo info{};
    // Errors are printed in the same tab-separated form as the facts, so that a script reading the
    // output meets them there. The comma expression prints and then yields the return value 1.
    if (!findClass(factory, info)) return (std::printf("error\tno effect class\n"), 1);
    ComponentInstance fx(factory, info.cid);
    if (!fx.valid()) return (std::printf("error\tno component\n"), 1);
    // The latency is asked for while the component is started, and the instance is stopped again
    // before the texts are read, which need no processing.
    fx.start(512);
    std::printf("latency\t%u\n", fx.processor->getLatencySamples());
    fx.stop();
    std::printf("midi-inputs\t%d\n", fx.component->getBusCount(kEvent, kInput));
    constexpr int kPoints = 200;
    for (int32 i = 0; i < fx.controller->getParameterCount(); ++i) {
        vst3::ParameterInfo p{};
        if (fx.controller->getParameterInfo(i, p) != kResultOk) return (std::printf("error\tno parameter %d\n", i), 1);
        // Both ends are included: a parameter with 3 steps gives four lines, at 0, 1/3, 2/3 and 1,
        // and a continuous one gives 201, at intervals of 0.005.
        const int points = p.stepCount > 0 ? p.stepCount : kPoints;
        for (int k = 0; k <= points; ++k) {
            const double normalised = static_cast<double>(k) / points;
            String128 shown{};
            fx.controller->getParamStringByValue(p.id, normalised, shown);
            // 17 significant digits are enough for a double to be read back exactly.
            std::printf("text\t%u\t%.17g\t%s\n", p.id, normalised, text8(shown).c_str());
        }
    }
    return 0;
}

// ---------------------------------------------------------------- render

// A drawn table and non-default values, through the saved state of either format.
void loadOneBlockIntoBoth(ComponentInstance& fx, Vst2& ref) {
    // Compares the two formats before the change as well as after it. Both must start the render
    // from an identical state, or a later difference in the sound would say nothing about the
    // processing.
    std::vector<unsigned char> block = fx.state();
    check(block.size() == kBlockBytes && block == ref.chunk(), "both formats save the same 564-byte block");
    makeOddBlock(block);
    fx.load(block);
    ref.setChunk(block);
    check(fx.state() == ref.chunk(), "a block loaded into either reads back the same from both");
}

// The bundle in place, block by block with the changes in each block's list; false if it
// refuses a block.
bool renderBoth(ComponentInstance& fx, Vst2& ref, ComparisonRender& run) {
    // The position advances by whatever length each block had, and the last block is cut to the
    // frames left: with 100 remaining and a block size of 512, n is 100.
    const std::size_t frames = run.inL.size();
    std::size_t at = 0;
    for (int b = 0; at < frames; ++b) {
        const std::size_t n = std::min(blockSize(b), frames - at);
        ParameterChanges changes;
        // The callback copies each change into the bundle's list with its offset from the start of
        // this block, not from the start of the render. The list is new for each block, so no
        // change is sent twice.
        run.block(ref, b, at, n, [&changes](const Change& c, std::size_t offset) {
            changes.add(static_cast<ParamID>(c.index), static_cast<int32>(offset), c.value);
        });
        // Input and output are the same buffers: the range holds the input before the call and the
        // output after it. Each range may therefore be processed just once.
        if (fx.process(&run.editionL[at], &run.editionR[at], &run.editionL[at], &run.editionR[at],
                       static_cast<int32>(n), &changes) != kResultOk)
            return false;
        at += n;
    }
    return true;
}

int render(IPluginFactory* factory, const char* vst2Path, const char* outPath) {
    PClassInfo info{};
    if (!findClass(factory, info)) return (check(false, "an Audio Module Class"), 1);
    LoadedModule m = loadModule(vst2Path);
    if (!m.vstPluginMain) return (check(false, std::string("the VST 2.4 module loads: ") + vst2Path + " " + m.error), 1);
    // Declared outside the inner scope because its buffers are still needed for the output file
    // after both instances and the module are gone.
    ComparisonRender run(44100);
    {
        // The scope ends both instances before unloadModule: the VST 2.4 instance's code lives in
        // that module and must not run after it is unmapped.
        ComponentInstance fx(factory, info.cid);
        Vst2 ref(m.vstPluginMain);
        if (!fx.valid() || !ref.e) return (check(false, "both instances made"), 1);
        ref.start(44100.0f, 2048);
        // Both get the same maximum block size, 2048, ahead of the shared state and the first
        // block.
        fx.start(2048);
        loadOneBlockIntoBoth(fx, ref);
        if (!renderBoth(fx, ref, run)) {
            check(false, "process");
            return 1;
        }
        fx.stop();
        // Switches the VST 2.4 effect off, as stop() does for the component, so the end states are
        // compared with both at rest.
        ref.dispatch(vst::effMainsChanged, 0, 0);
        run.checkBitIdentical("the bundle's output equals the VST 2.4 module's bit for bit");
        check(fx.state() == ref.chunk(), "both end in the same state");
    }
    unloadModule(m);
    if (outPath) writeInterleaved(outPath, run.editionL, run.editionR);
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- state

int state(IPluginFactory* factory) {
    PClassInfo info{};
    if (!findClass(factory, info)) return (check(false, "an Audio Module Class"), 1);
    // Three instances keep the roles apart: fx is changed by processing, fresh is read for the
    // defaults alone, and other receives the saved and the bad streams.
    ComponentInstance fx(factory, info.cid), fresh(factory, info.cid), other(factory, info.cid);
    if (!fx.valid() || !fresh.valid() || !other.valid()) return (check(false, "instances made"), 1);
    const std::vector<unsigned char> defaults = fresh.state();
    // The default table falls by one per entry, entry i being 128 - i: the first, in word 8, is
    // 128 and the last, in word 135, is 1.
    check(defaults.size() == kBlockBytes && wordFloat(defaults, 0) == 1.05f && wordFloat(defaults, 5) == 1.0f &&
              wordInt(defaults, 8) == 128 && wordInt(defaults, 135) == 1,
          "a fresh instance saves version 1.05, the defaults and the staircase");

    fx.start(512);
    ParameterChanges changes;
    // Kept as floats so that the exact comparison with the controller below can hold. A double 0.8
    // would differ from the 0.8f that comes back out of a block of 4-byte floats.
    const float values[kParams] = {0.8f, 0.2f, 0.6f, 0.0f, 0.4f, 1.0f, 0.3f, 2 / 3.0f, 0.9f};
    for (int32 i = 0; i < kParams; ++i) changes.add(static_cast<ParamID>(i), 0, values[i]);
    std::vector<float> l(64, 0.1f), r(64, 0.1f);
    // The changes travel in a process call, so one short block has to run before the state is
    // taken.
    fx.process(l.data(), r.data(), l.data(), r.data(), 64, &changes);
    std::vector<unsigned char> saved = fx.state();
    // Word 11 is table entry 3, which is 125 in the default table. The odd value shows that the
    // table travels with the settings.
    putWord(saved, 8 + 3, 77);  // a drawn entry
    check(other.load(saved) == kResultOk && other.state() == saved, "a saved state loads into another instance unchanged");
    bool follows = true;
    for (int32 i = 0; i < kParams; ++i) follows = follows && other.controller->getParamNormalized(static_cast<ParamID>(i)) == values[i];
    check(follows, "its controller shows the loaded values");

    // The right length, 564 bytes, but the wrong contents: it begins 3, 32, 61, 90. A test of the
    // size alone would let it through.
    std::vector<unsigned char> foreign(kBlockBytes);
    for (std::size_t i = 0; i < foreign.size(); ++i) foreign[i] = static_cast<unsigned char>(i * 29 + 3);
    // The four cases have 0, 200, 560 and 564 bytes, so they cover nothing at all, a cut in the
    // middle, a cut by the last word and a full-length block of something else.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } bad[] = {
        {"an empty stream", {}},
        {"a short stream", std::vector<unsigned char>(saved.begin(), saved.begin() + 200)},
        {"a stream one word short", std::vector<unsigned char>(saved.begin(), saved.end() - 4)},
        {"a foreign stream", foreign},
    };
    for (const auto& b : bad) {
        // The good state goes in again for each case, so a case that did damage does not also
        // spoil the next one.
        other.load(saved);
        // Refused: the settings and the table stay as they were.
        check(other.load(b.bytes) == kResultFalse && other.state() == saved, std::string(b.what) + " is refused and changes nothing");
    }
    MemoryStream dribble(saved);
    // Three bytes is less than a word and 564 / 3 is 188, so setState has to keep reading until
    // the block is full and join words split between two reads.
    dribble.chunk = 3;
    check(other.component->setState(&dribble) == kResultOk && other.state() == saved, "a stream that gives 3 bytes a read");
    // A missing stream has its own result, kInvalidArgument, while a stream with bad contents
    // gives kResultFalse.
    check(other.component->setState(nullptr) == kInvalidArgument, "no stream: refused");
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- robust

int robust(IPluginFactory* factory) {
    PClassInfo info{};
    if (!findClass(factory, info)) return (check(false, "an Audio Module Class"), 1);
    {
        ComponentInstance fx(factory, info.cid);
        if (!fx.valid()) return (check(false, "instance made"), 1);
        // Both faces belong to one object, so two more initialize calls here are balanced by two
        // terminate calls. The same instance must still work for all that follows.
        check(fx.component->initialize(&fx.context) == kResultOk && fx.controller->initialize(&fx.context) == kResultOk,
              "a second initialize through either face is accepted");
        check(fx.controller->terminate() == kResultOk && fx.component->terminate() == kResultOk, "and undone");
        check(fx.component->setActive(0) == kResultOk && fx.processor->setProcessing(0) == kResultOk,
              "setActive(0) and setProcessing(0) before any activation");
        // The outputs are filled with 9 as a marker: where it survives, process wrote nothing
        // there, and where it turns to 0, silence was written.
        std::vector<float> l(256, 0.5f), r(256, 0.5f), outL(256, 9.0f), outR(256, 9.0f);
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {outL.data(), outR.data()};
        ParameterChanges changes;
        // Id 2 is PostGain. The list stays attached to all the process calls below, and the saved
        // word 3 is checked for 0.25 after them.
        changes.add(2, 0, 0.25);
        AudioBusBuffers in{}, out{};
        ProcessData d{};
        d.symbolicSampleSize = kSample32;
        d.inputParameterChanges = &changes;
        // These first calls come before fx.start(), so they also show that process answers on a
        // component that has not been started. The zeroed ProcessData has no bus arrays at all.
        check(fx.processor->process(d) == kResultOk, "process with no buses and zero samples (a parameter flush)");
        d.numSamples = 256;
        d.numInputs = d.numOutputs = 1;
        d.inputs = &in;
        d.outputs = &out;
        in.numChannels = out.numChannels = 0;
        check(fx.processor->process(d) == kResultOk && outL[0] == 9.0f, "process with zero channels");
        // Two channels are announced while the channel pointers are still null, so the count alone
        // is no ground for touching a buffer.
        in.numChannels = out.numChannels = 2;
        check(fx.processor->process(d) == kResultOk && outL[0] == 9.0f, "process with no buffers");
        // Now the outputs exist and the inputs do not. The first sample on the left and the last
        // on the right are looked at, to cover both channels and both ends of the block.
        out.channelBuffers32 = outs;
        check(fx.processor->process(d) == kResultOk && outL[0] == 0.0f && outR[255] == 0.0f,
              "process with outputs but no inputs: silence");
        in.channelBuffers32 = ins;
        d.numSamples = 0;
        // The case before left a 0 here; the marker is put back so that a write with zero samples
        // would show.
        outL[0] = 9.0f;
        check(fx.processor->process(d) == kResultOk && outL[0] == 9.0f, "process with zero samples");
        check(wordFloat(fx.state(), 3) == 0.25f, "the flushed change holds");
        fx.start(256);
        d.numSamples = 256;
        // Only shows that the output was written, the marker being gone; the sound itself is
        // compared in render().
        check(fx.processor->process(d) == kResultOk && outL[0] != 9.0f, "then processes normally");
        fx.stop();
        // The second stop is intended: stopping what is already stopped has to be harmless.
        fx.stop();
        check(fx.controller->createView("no such view") == nullptr, "no view of another name");
    }
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- editor

using Tick = std::function<void()>;

// The view's platform type for the window's window system.
const char* platformType(const HostWindow& window) {
    return std::strcmp(window.windowSystem(), "x11") == 0 ? "X11EmbedWindowID" : "HWND";
}

// The view attached into our window; on Linux it joins the host's run loop.
bool attachInto(IPlugView* view, HostWindow& window, HostFrame& frame, bool linuxHost) {
    // The size is asked for before attaching, since a host needs it to make the parent window.
    ViewRect size{};
    check(view->getSize(&size) == kResultOk && size.right - size.left == kWidth && size.bottom - size.top == kHeight,
          "the view is 277 x 340 before it is attached");
    check(view->isPlatformTypeSupported(platformType(window)) == kResultTrue,
          std::string("platform type ") + platformType(window));
    // The frame must be set before attached(), because the view takes the run loop from it while
    // attaching; the timer and descriptor checks below depend on that.
    view->setFrame(&frame);
    const bool attached = view->attached(window.parent(), platformType(window)) == kResultOk;
    check(attached, "attached into our window");
    if (linuxHost) {
        check(frame.timers.size() == 1, "the view registers one timer with the host's run loop");
        // The descriptor must differ from our window's own connection: the host watches it on the
        // view's behalf and wakes the view when something arrives there.
        check(frame.watches.size() == 1 && frame.watches[0].fd >= 0 && frame.watches[0].fd != window.ownConnection(),
              "and the descriptor of its own X connection");
    }
    return attached;
}

// A drag on the pre-gain slider: one gesture for the host.
void checkASliderDrag(HostWindow& window, ComponentInstance& fx, const RecordingHandler& handler, const Tick& tick) {
    check(window.drag(60, 24, 170, 24, 6, false, tick), "a drag on the pre-gain slider");
    // The size is tested first, so front() and back() are not reached on an empty list. After the
    // loop performed holds the last performEdit; without one it stays at -1 and fails the check
    // against 0.5.
    bool framed = handler.edits.size() >= 3 && handler.edits.front().kind == 'b' && handler.edits.back().kind == 'e';
    double performed = -1;
    for (const auto& e : handler.edits) {
        framed = framed && e.id == 0;
        if (e.kind == 'p') performed = e.value;
    }
    check(framed && performed > 0.5, "the host got beginEdit, performEdit (" + std::to_string(performed) +
                                         ") and endEdit for PreGain (" + std::to_string(handler.edits.size()) + " calls)");
    // The controller must give back exactly the number performed. The block stores floats, so for
    // word 1 that number is narrowed before comparing.
    check(fx.controller->getParamNormalized(0) == performed && wordFloat(fx.state(), 1) == static_cast<float>(performed),
          "the controller and the processor hold the new value");
}

// Drawing on the shaper: the table reaches the processor and the saved state.
void checkDrawingOnTheShaper(HostWindow& window, ComponentInstance& fx, RecordingHandler& handler, const Tick& tick) {
    // Drops the slider's calls, so that the check on ids below looks at the drawing alone.
    handler.edits.clear();
    check(window.drag(80, 200, 190, 120, 22, false, tick), "a drag across the shaper");
    const std::vector<unsigned char> drawn = fx.state();
    int changed = 0;
    // Counts the entries that no longer match the default 128 - i; each true comparison adds 1.
    for (int i = 0; i < 128; ++i) changed += wordInt(drawn, 8 + i) != 128 - i;
    // The ends of the drag fix two entries: (80, 200) sets entry 10 to 97, formerly 118, and (190,
    // 120) sets entry 120 to 17, formerly 8. Asking for at least 10 changes shows that the stretch
    // between them was drawn too, not just its ends.
    check(wordInt(drawn, 8 + 10) == 97 && wordInt(drawn, 8 + 120) == 17 && changed >= 10,
          "the drawn entries are in the saved state (" + std::to_string(changed) + " changed)");
    bool onlyParameters = true;
    for (const auto& e : handler.edits) onlyParameters = onlyParameters && e.id < static_cast<ParamID>(kParams);
    check(onlyParameters, "the table is no parameter for the host");
    // Runs a block with the drawn table in use and the editor open; the sound is not judged here.
    std::vector<float> l(512, 0.2f), r(512, 0.2f);
    fx.process(l.data(), r.data(), l.data(), r.data(), 512, nullptr);
}

// The host moves a parameter: the control follows, nothing else changes.
void checkTheHostMovesASlider(HostWindow& window, ComponentInstance& fx, const Tick& tick) {
    // Lets redrawing left over from the earlier gestures finish before the first picture, which
    // would otherwise count as a difference.
    window.run(200, tick);
    Pixels before, after;
    window.capture(before);
    // Id 1 is PrePan, still at its default 0.5, so 0.1 has to move the handle visibly.
    fx.controller->setParamNormalized(1, 0.1);
    window.run(200, tick);
    window.capture(after);
    int first = 0, last = 0;
    const int moved = differingPixels(before, after, first, last);
    // first and last are the outermost rows that differ. Both must lie within rows 48 to 60, the
    // pre-pan slider's strip, so a redraw elsewhere with other pixels fails. A picture without
    // change fails on moved > 0.
    check(moved > 0 && first >= 48 && last < 61, "the host's value moves the pre-pan slider only (" + std::to_string(moved) +
                                                      " pixels in rows " + std::to_string(first) + " to " + std::to_string(last) + ")");
}

int editor(IPluginFactory* factory, const char* referencePath) {
    Pixels reference;
    // Read before anything is opened, so a wrong path ends the command without a window or an
    // instance.
    if (!readPng(referencePath, reference)) return (check(false, std::string("reference image ") + referencePath), 1);
    std::unique_ptr<HostWindow> window = HostWindow::create(kWidth, kHeight);
    if (!window) return (check(false, "a window of our own"), 1);
    PClassInfo info{};
    if (!findClass(factory, info)) return (check(false, "an Audio Module Class"), 1);
    ComponentInstance fx(factory, info.cid);
    if (!fx.valid()) return (check(false, "instance made"), 1);
    RecordingHandler handler;
    fx.controller->setComponentHandler(&handler);
    fx.start(512);

    const bool linuxHost = std::strcmp(platformType(*window), "X11EmbedWindowID") == 0;
    HostFrame frame(linuxHost);  // a Linux host offers its run loop through the frame
    // Stands in for the host's event loop and is handed to the window's run and drag calls. On
    // Linux the editor gets its idle ticks and X events through it; elsewhere the frame offers no
    // run loop.
    const Tick tick = [&frame] {
        frame.fireTimers();
        frame.fireEvents();
    };
    IPlugView* view = fx.controller->createView("editor");
    if (!view) return (check(false, "createView(\"editor\")"), 1);
    attachInto(view, *window, frame, linuxHost);
    // The order matters: the editor first gets time to draw, and the picture is compared before
    // the gestures alter it.
    window->run(400, tick);
    checkAgainstTheReference(*window, reference);
    checkASliderDrag(*window, fx, handler, tick);
    checkDrawingOnTheShaper(*window, fx, handler, tick);
    checkTheHostMovesASlider(*window, fx, tick);

    check(view->removed() == kResultOk, "removed");
    // Asked before the release, so it is removed() itself, not the end of the view, that must give
    // up the timer, the descriptor and the reference.
    if (linuxHost) check(frame.timers.empty() && frame.watches.empty() && frame.references == 0, "and the run loop is left");
    view->release();
    // Again, as hosts reopen editors.
    view = fx.controller->createView("editor");
    // This view gets no frame, so it has to attach without a run loop from one. The null test
    // comes first, because createView may have failed.
    check(view && view->attached(window->parent(), platformType(*window)) == kResultOk, "a second view attaches");
    if (view) {
        window->run(100, tick);
        view->removed();
        view->release();
    }
    fx.stop();
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- reload

// One life of the module, as a host's scan or session has it: entered, an instance used
// (processing, state, the editor in a parent the window system refuses: drawn offscreen), left.
bool useAndUnload(const std::string& path) {
    // Loads the bundle anew on each call and leaves it on both paths out of the class search. fx
    // lives in an inner block so that it is gone before the unload takes its code away.
    LoadedBundle bundle = loadBundle(path);
    if (!bundle.factory) return false;
    PClassInfo info{};
    bool ok = findClass(bundle.factory, info);
    if (ok) {
        ComponentInstance fx(bundle.factory, info.cid);
        ok = fx.valid();
        if (ok) {
            fx.start(256);
            std::vector<float> l(256, 0.3f), r(256, -0.3f);
            ParameterChanges changes;
            // Turns the pre filter to its last type, so that more than the default path is used in
            // this short life.
            changes.add(5, 0, 1.0);
            fx.process(l.data(), r.data(), l.data(), r.data(), 256, &changes);
            // Saves and reloads in one step, which takes both state paths through this load of the
            // module.
            fx.load(fx.state());
            if (IPlugView* view = fx.controller->createView("editor")) {
                HostFrame frame(false);
                view->setFrame(&frame);
                // One loop serves both platforms: the view names the type it supports, and the
                // other is skipped. removed() is called just where attached() succeeded, release()
                // in either case.
                for (const char* type : {"X11EmbedWindowID", "HWND"})
                    if (view->isPlatformTypeSupported(type) == kResultTrue &&
                        view->attached(reinterpret_cast<void*>(1), type) == kResultOk)
                        view->removed();
                view->release();
            }
            fx.stop();
        }
    }
    // The unload stands first because && stops at the first false: the other way round, a failed
    // use would leave the module loaded and spoil the following cycles.
    return unloadBundle(bundle) && ok;
}

int runCheck(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vst3_check BUNDLE identity|facts|render|state|robust|editor|reload [options]\n");
        return 2;
    }
    const std::string command = argv[2];
    // Handled before the common load below. A bundle held open here would keep the module in
    // memory, and the repeated unloads would no longer be real ones. The fourth argument is a
    // plain count, 20 if absent, not an option pair.
    if (command == "reload") {
        const std::string path = argv[1];
        reloadCheck(argc >= 4 ? std::atoi(argv[3]) : 20, [&path] { return useAndUnload(path); });
        return summary("vst3_check reload");
    }
    const char* vst2 = nullptr;
    const char* out = nullptr;
    const char* reference = nullptr;
    // Options come in pairs. A last one without its value is not read: render with a bare --vst2
    // leaves vst2 null and ends as a bad command line.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--vst2") vst2 = argv[i + 1];
        else if (option == "--out") out = argv[i + 1];
        else if (option == "--reference") reference = argv[i + 1];
        else return (std::fprintf(stderr, "vst3_check: unknown option %s\n", argv[i]), 2);
    }
    LoadedBundle bundle = loadBundle(argv[1]);
    if (command == "facts") {  // facts only, no report
        // Prints no check lines, so the output stays readable by a script. The bundle is unloaded
        // on the error path too, and a failed unload turns the result into 1.
        const int result = bundle.factory ? facts(bundle.factory) : (std::printf("error\t%s\n", bundle.error.c_str()), 1);
        return unloadBundle(bundle) ? result : 1;
    }
    check(bundle.factory != nullptr, "loaded " + bundle.binary + " and took its factory" +
                                         (bundle.factory ? "" : ": " + bundle.error));
    if (!bundle.factory) return summary("vst3_check " + command);
    // 2 means that no command ran. The commands return 0 or 1, so the value survives for an
    // unknown name or a missing required option.
    int result = 2;
    if (command == "identity") result = identity(bundle.factory);
    else if (command == "render" && vst2) result = render(bundle.factory, vst2, out);
    else if (command == "state") result = state(bundle.factory);
    else if (command == "robust") result = robust(bundle.factory);
    else if (command == "editor" && reference) result = editor(bundle.factory, reference);
    else std::fprintf(stderr, "vst3_check: bad command line\n");
    // Comes after the command has returned, when its instances are already destroyed; the factory
    // pointer must not be used from here on.
    check(unloadBundle(bundle), "the module is left and unloaded");
    // Beyond this test the command's result is not used: summary() gives the exit code, so a
    // failed unload just above can count as well.
    if (result == 2) return 2;
    return summary("vst3_check " + command);
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
