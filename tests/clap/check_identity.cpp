// The entry, the factory and its one descriptor, the ports, the parameters with their texts,
// and the editor's window system and size.
#include <cstdio>
#include <cstring>

#include "tests/clap/checks.h"
#include "tests/support/check_report.h"

namespace grizzlewick::testing {
namespace {

// A null on either side counts as a mismatch, even null against null, so a text left null fails
// its check instead of reaching strcmp.
bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

void checkEntryAndFactory(const LoadedClap& clap) {
    const PluginEntry& entry = *clap.entry;
    check(entry.clapVersion.major == 1 && entry.clapVersion.minor == 2 && entry.clapVersion.revision == 10,
          "clap_entry declares 1.2.10");
    // A null id has to be refused like an unknown one, so getFactory must test the pointer before
    // it compares text.
    check(!entry.getFactory("clap.preset-discovery-factory") && !entry.getFactory("") && !entry.getFactory(nullptr),
          "no factory for any other id");
    const PluginFactory& f = *clap.factory;
    // Index 1 is the first past the end when the count is 1, and the lookup must give null there.
    check(f.getPluginCount(&f) == 1 && !f.getPluginDescriptor(&f, 1), "one plug-in");
    const PluginDescriptor* d = f.getPluginDescriptor(&f, 0);
    // The rest of the function reads through d, so a missing descriptor is reported once and ends
    // the function here; identityCheck still goes on to make its instance.
    if (!d) return check(false, "its descriptor");
    std::string features;
    int count = 0;
    // The array ends at a null pointer. The features are joined in array order with single spaces,
    // so the comparison below fixes their order as well: "stereo distortion audio-effect" would
    // fail.
    for (const char* const* p = d->features; p && *p; ++p, ++count) features += std::string(count ? " " : "") + *p;
    std::printf("     %s \"%s\" by %s, version %s, features: %s\n", d->id, d->name, d->vendor, d->version,
                features.c_str());
    check(same(d->id, kPluginId) && same(d->name, "Grizzlewick") && same(d->vendor, "Ostrolume") &&
              same(d->version, "1.0.0") && isCompatible(d->clapVersion),
          "descriptor: id, name, vendor, version");
    check(features == "audio-effect distortion stereo", "features audio-effect, distortion, stereo");
    // The three addresses may be empty but not null; the description must also hold at least one
    // character.
    check(d->url && d->manualUrl && d->supportUrl && d->description && d->description[0], "no null texts");
    // With a real host record passed in, the id is the only thing left that createPlugin can
    // refuse.
    TestHost host;
    check(!f.createPlugin(&f, host.record(), "com.ostrolume.other") && !f.createPlugin(&f, host.record(), nullptr),
          "no plug-in of another id");
    // The reverse case: the id is right, so only the null host can cause the refusal.
    check(!f.createPlugin(&f, nullptr, kPluginId), "no plug-in without a host");
}

void checkPorts(Instance& fx) {
    const Plugin* p = fx.plugin;
    AudioPortInfo in{}, out{};
    check(fx.audioPorts->count(p, true) == 1 && fx.audioPorts->count(p, false) == 1, "one audio port each way");
    const bool got = fx.audioPorts->get(p, 0, true, &in) && fx.audioPorts->get(p, 0, false, &out);
    // Each port must name the other's id as its partner, which tells a host that it may pass one
    // buffer for both. The render checks process that way, writing the output over the input.
    check(got && in.channelCount == 2 && out.channelCount == 2 && (in.flags & kAudioPortIsMain) &&
              (out.flags & kAudioPortIsMain) && same(in.portType, "stereo") && same(out.portType, "stereo") &&
              in.inPlacePair == out.id && out.inPlacePair == in.id,
          std::string("main stereo ports, an in-place pair: '") + in.name + "', '" + out.name + "'");
    check(!fx.audioPorts->get(p, 1, true, &in), "no second audio port");
    NotePortInfo midi{};
    check(fx.notePorts->count(p, true) == 1 && fx.notePorts->count(p, false) == 0, "one note port, an input");
    // supportedDialects is a bit set, so MIDI may be one of several there, while preferredDialect
    // must be MIDI alone.
    const bool speaksMidi = fx.notePorts->get(p, 0, true, &midi) && (midi.supportedDialects & kNoteDialectMidi) &&
                            midi.preferredDialect == kNoteDialectMidi;
    check(speaksMidi, std::string("that speaks MIDI: '") + midi.name + "'");
    const auto* latency = fx.extension<PluginLatency>(kExtLatency);
    // CLAP lets a host ask for the latency only on an activated plug-in, hence the activate and
    // deactivate around the call.
    fx.activate();
    check(latency && latency->get(p) == 0, "no latency");
    fx.deactivate();
}

// The nine parameters: names, ranges, steps, defaults and their texts, which read back.
void checkParameters(Instance& fx) {
    // One row per parameter in id order, because the loop indexes the rows by i and requires
    // info.id to equal i. The default texts keep their leading spaces, since same compares every
    // character.
    const struct {
        const char* name;
        double max;
        bool stepped, isEnum;
        double defaultValue;
        const char* defaultText;
    } expected[kParams] = {
        {"PreGain", 1, false, false, 0.5, "      0"},  {"PrePan", 1, false, false, 0.5, "      0"},
        {"PostGain", 1, false, false, 0.5, "      0"}, {"ShaperSw", 1, true, false, 1.0, "on"},
        {"Wet Dry", 1, false, false, 1.0, "    100"},  {"Pre FlTy", 3, true, true, 0.0, " off"},
        {"Pre Cut", 1, false, false, 0.5, "    562"},  {"PostFlTy", 3, true, true, 0.0, " off"},
        {"Post Cut", 1, false, false, 0.5, "    562"},
    };
    const Plugin* p = fx.plugin;
    check(fx.params->count(p) == kParams, "nine parameters");
    for (std::uint32_t i = 0; i < kParams; ++i) {
        ParamInfo info{};
        const bool got = fx.params->getInfo(p, i, &info);
        // Round trip: the default becomes the text shown, that text becomes the number back, and
        // back becomes text again. The two texts are compared, not the numbers, because a short
        // text such as "562" need not return the exact default.
        char shown[64] = {}, again[64] = {};
        fx.params->valueToText(p, info.id, info.defaultValue, shown, sizeof shown);
        double back = -1;
        const bool readBack = fx.params->textToValue(p, info.id, shown, &back);
        fx.params->valueToText(p, info.id, back, again, sizeof again);
        const auto& e = expected[i];
        std::printf("     %u %-8s %g..%g%s%s default %g '%s'\n", info.id, info.name, info.minValue, info.maxValue,
                    info.flags & kParamIsStepped ? " stepped" : "", info.flags & kParamIsEnum ? " enum" : "",
                    info.defaultValue, shown);
        // Masking a flag yields that bit's own value, which need not be 1, so bool() comes before
        // the comparison with the table.
        check(got && info.id == i && same(info.name, e.name) && info.minValue == 0.0 && info.maxValue == e.max &&
                  bool(info.flags & kParamIsStepped) == e.stepped && bool(info.flags & kParamIsEnum) == e.isEnum &&
                  (info.flags & kParamIsAutomatable) && info.defaultValue == e.defaultValue && same(shown, e.defaultText),
              std::string("parameter ") + e.name);
        // Holds only while nothing has changed a parameter, so identityCheck must not send events
        // or load a state before this function.
        check(fx.value(info.id) == e.defaultValue, std::string("its value is the default: ") + e.name);
        check(readBack && same(again, shown), std::string("its text reads back: ") + e.name);
    }
    char text[64] = {};
    double v = -1;
    // A stepped parameter takes the step number itself, not a fraction of its range: 2.0 on the 0
    // to 3 filter type is the third step. The reverse direction must give 3.0 for a text without
    // padding.
    const bool band = fx.params->valueToText(p, 5, 2.0, text, sizeof text) && same(text, "BANDPASS");
    const bool high = fx.params->textToValue(p, 7, "HIPASS", &v) && v == 3.0;
    check(band && high, std::string("filter types by their step: 2 is '") + text + "', HIPASS is " + std::to_string(v));
    const bool off = fx.params->valueToText(p, 3, 0.0, text, sizeof text) && same(text, "off");
    check(off, std::string("the switch's 0 is '") + text + "'");
    ParamInfo info{};
    // kParams is the first value past the end, as an index for getInfo and as an id for getValue;
    // 10 and 11 lie further out. All four calls must return false.
    check(!fx.params->getInfo(p, kParams, &info) && !fx.params->getValue(p, kParams, &v) &&
              !fx.params->valueToText(p, 10, 0.5, text, sizeof text) && !fx.params->textToValue(p, 11, "1", &v),
          "nothing for ids beyond the nine");
}

// Calls no create, so the window system and size have to be known before an editor is opened.
void checkEditorFacts(Instance& fx) {
    const Plugin* p = fx.plugin;
    const char* own = kNativeWindowApi;
    const char* other = kForeignWindowApi;
    // Both start as the opposite of the expected answer, so a call that returns true without
    // filling them in still fails the check.
    const char* preferred = nullptr;
    bool floating = true;
    check(fx.gui->getPreferredApi(p, &preferred, &floating) && same(preferred, own) && !floating,
          std::string("the editor prefers ") + own + ", embedded");
    check(fx.gui->isApiSupported(p, own, false) && !fx.gui->isApiSupported(p, own, true) &&
              !fx.gui->isApiSupported(p, other, false) && !fx.gui->isApiSupported(p, "wayland", false),
          "and supports nothing else");
    std::uint32_t w = 0, h = 0;
    check(fx.gui->getSize(p, &w, &h) && w == kWidth && h == kHeight && !fx.gui->canResize(p),
          "277 x 340, not resizable");
}

}  // namespace

int identityCheck(const LoadedClap& clap) {
    checkEntryAndFactory(clap);
    Instance fx(clap.factory);
    check(fx.valid(), "an instance, initialised, with ports, parameters, state and gui");
    // The checks below call through the instance's extension tables, so an invalid instance must
    // stop here.
    if (!fx.valid()) return 1;
    checkPorts(fx);
    checkParameters(fx);
    checkEditorFacts(fx);
    check(!fx.plugin->getExtension(fx.plugin, "clap.no-such-extension") && !fx.plugin->getExtension(fx.plugin, nullptr),
          "no table for an unknown extension");
    return failures ? 1 : 0;
}

}  // namespace grizzlewick::testing
