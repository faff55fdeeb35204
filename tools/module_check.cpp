// Drives a built module through its entry point, dispatcher and record only, as a host does.
// The same source runs natively against the Linux module and under wine against both DLLs.
//
//   module_check MODULE info                     prints identity and parameters
//   module_check MODULE identity [--flags HEX]   identity, parameters, MIDI, state, close
//   module_check MODULE golden [--host-float-mode NAME] [--expect HEX]
//                                                digest of fixed audio through fixed states; with
//                                                a mode (tools/host_float_modes.h), every call
//                                                into the module runs in it and must give it back
//   module_check MODULE quiet-passages FILE      writes the digest of the quiet passages
//                                                render (every target gives Linux's) to FILE
//   module_check MODULE save-state FILE          writes the chunk of a fixed non-default state
//   module_check MODULE load-state FILE          loads FILE and checks it reproduces that state
//   module_check MODULE reload [CYCLES]          loads, uses (editor drawn offscreen) and unloads
//                                                the module again and again: nothing stays behind
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dsp/float_mode.h"
#include "tools/check_report.h"
#include "tools/golden_render.h"
#include "tools/host_float_modes.h"
#include "tools/module_loader.h"
#include "dsp/bits.h"

namespace grizzlewick::tools {
namespace {

vst::intptr hostVersion = vst::kVstVersion;
int automateCalls = 0;

// The floating-point mode of the host's calls into the module (null: the thread's own). It is
// set for each call alone, so that this host's own arithmetic keeps the plain mode; a call that
// does not give the register back exactly (mode and flags) is counted.
const HostFloatMode* hostMode = nullptr;
int callsInMode = 0;
int modeNotGivenBack = 0;

template <typename Call>
auto asHost(Call call) -> decltype(call()) {
    if (!hostMode) return call();
    struct Back {
        std::uint64_t own = floatmode::read();
        ~Back() {
            ++callsInMode;
            if (floatmode::read() != hostMode->value) ++modeNotGivenBack;
            floatmode::write(own);
        }
    } back;
    floatmode::write(hostMode->value);
    return call();
}

vst::intptr VSTCALLBACK hostCallback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr,
                                     void*, float) {
    if (opcode == vst::audioMasterVersion) return hostVersion;
    if (opcode == vst::audioMasterAutomate) ++automateCalls;
    return 0;
}

struct Instance {
    explicit Instance(EntryProc entry) : e(asHost([&] { return entry(hostCallback); })) {}
    ~Instance() {
        if (e) dispatch(vst::effClose);
    }
    vst::intptr dispatch(vst::int32 op, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f) {
        return asHost([&] { return e->dispatcher(e, op, index, value, ptr, opt); });
    }
    std::string text(vst::int32 op, vst::int32 index = 0) {
        char buffer[256] = {};
        dispatch(op, index, 0, buffer);
        return buffer;
    }
    std::vector<unsigned char> chunk() {
        void* data = nullptr;
        const vst::intptr n = dispatch(vst::effGetChunk, 0, 0, &data);
        if (n <= 0 || !data) return {};
        const auto* p = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(p, p + n);
    }
    void load(std::vector<unsigned char> block) {
        dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(block.size()), block.data());
    }
    void set(vst::int32 index, float v) {
        asHost([&] { e->setParameter(e, index, v); });
    }
    float get(vst::int32 index) {
        return asHost([&] { return e->getParameter(e, index); });
    }
    void process(float** in, float** out, vst::int32 frames) {
        asHost([&] { e->processReplacing(e, in, out, frames); });
    }
    vst::AEffect* e;
};

std::uint32_t wordAt(const std::vector<unsigned char>& b, int w) {
    return static_cast<std::uint32_t>(b[w * 4]) | (static_cast<std::uint32_t>(b[w * 4 + 1]) << 8) |
           (static_cast<std::uint32_t>(b[w * 4 + 2]) << 16) |
           (static_cast<std::uint32_t>(b[w * 4 + 3]) << 24);
}

void putWord(std::vector<unsigned char>& b, int w, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[w * 4 + i] = static_cast<unsigned char>(v >> (8 * i));
}

void sendMidi(Instance& fx, unsigned char status, unsigned char cc, unsigned char value) {
    ControlChange change(status, cc, value);
    fx.dispatch(vst::effProcessEvents, 0, 0, &change.list);
}

// ---------------------------------------------------------------- identity

// Both entry points answer, and a host without a version gets nothing.
bool checkEntryPoints(const LoadedModule& m) {
    check(m.vstPluginMain != nullptr, "exports VSTPluginMain");
    check(m.main != nullptr, "exports main");
    if (!m.vstPluginMain) return false;

    hostVersion = 0;
    check(m.vstPluginMain(hostCallback) == nullptr, "a host without a version gets no effect");
    hostVersion = vst::kVstVersion;

    Instance fx(m.main ? m.main : m.vstPluginMain);
    check(fx.e != nullptr, "main creates an effect");
    return true;
}

// The effect record and the identity texts a host shows.
void checkRecordAndTexts(Instance& fx, long expectedFlags) {
    vst::AEffect* e = fx.e;
    check(e->magic == vst::kEffectMagic, "magic");
    check(e->numInputs == 2 && e->numOutputs == 2, "2 in, 2 out");
    check(e->numParams == 9 && e->numPrograms == 1, "9 parameters, 1 program");
    check(e->flags == expectedFlags, "flags " + std::to_string(e->flags));
    check(e->uniqueID == vst::fourCC('Q', 'x', 'T', 'm'), "unique id");
    check(e->version == 1, "version");
    check(fx.text(vst::effGetEffectName) == "Grizzlewick", "effect name");
    check(fx.text(vst::effGetProductString) == "Grizzlewick", "product");
    check(fx.text(vst::effGetVendorString) == "Ostrolume", "vendor");
    check(fx.dispatch(vst::effGetVendorVersion) == 1000, "vendor version");
    check(fx.dispatch(vst::effGetPlugCategory) == 1, "category");
    char two[] = "2in2out", other[] = "sendVstMidiEvent";
    check(fx.dispatch(vst::effCanDo, 0, 0, two) == 1, "canDo 2in2out");
    check(fx.dispatch(vst::effCanDo, 0, 0, other) == -1, "canDo unknown");
    vst::VstPinProperties pin{};
    check(fx.dispatch(vst::effGetOutputProperties, 1, 0, &pin) == 1 &&
              std::string(pin.label) == "Vstx 2" && pin.flags == 3,
          "output pin 1");
    check(fx.dispatch(vst::effGetOutputProperties, 2, 0, &pin) == 0, "no output pin 2");
    check(fx.text(vst::effGetProgramName) == "Init 1", "program name");

    const char* names[9] = {"PreGain", "PrePan", "PostGain", "ShaperSw", "Wet Dry",
                            "Pre FlTy", "Pre Cut", "PostFlTy", "Post Cut"};
    for (int i = 0; i < 9; ++i) check(fx.text(vst::effGetParamName, i) == names[i], names[i]);
    check(fx.text(vst::effGetParamDisplay, 6) == "    562", "cutoff display");
}

// Parameter round trips, the caps, the table cursor and MIDI CCs (which automate nothing).
void checkParametersAndMidi(Instance& fx) {
    const float values[9] = {0.1f, 0.9f, 0.33f, 0.0f, 0.75f, 0.5f, 0.2f, 1.0f, 0.8f};
    for (int i = 0; i < 9; ++i) fx.set(i, values[i]);
    for (int i = 0; i < 9; ++i) check(fx.get(i) == values[i], "parameter round trip " + std::to_string(i));
    fx.set(3, 1.5f);
    check(fx.get(3) == 1.0f, "shaper switch capped at 1");
    fx.set(10, 5.9f);
    fx.set(11, 64.7f);
    check(fx.get(11) == 64.0f && fx.get(10) == 0.0f, "table cursor");
    check(fx.get(9) == 0.0f, "index 9 reads 0");

    sendMidi(fx, 0xB7, 71, 127);
    check(fx.get(1) == 1.0f, "CC 71 on channel 8 sets the pan");
    sendMidi(fx, 0xB0, 73, 0);
    check(fx.get(2) == 0.33f, "CC 73 changes nothing");
    check(automateCalls == 0, "no automation from MIDI");
}

// The saved state: its layout after the parameter checks, a round trip, and a refused version.
void checkState(Instance& fx) {
    const std::vector<unsigned char> saved = fx.chunk();
    check(saved.size() == 564, "chunk size");
    if (saved.size() != 564) return;
    check(wordAt(saved, 0) == 0x3F866666u, "chunk version 1.05");
    check(wordAt(saved, 8 + 5) == 64u, "chunk table entry 5");
    check(wordAt(saved, 137) == floatBits(0.5f) && wordAt(saved, 139) == floatBits(0.2f),
          "chunk filter words in their order");
    fx.load(saved);
    check(fx.chunk() == saved, "chunk round trip");
    std::vector<unsigned char> bad = saved;
    putWord(bad, 0, floatBits(2.0f));
    fx.load(bad);
    check(fx.get(0) == 0.5f && fx.get(1) == 0.5f, "version 2.0 rejected with defaults");
}

int runIdentity(const LoadedModule& m, long expectedFlags) {
    if (!checkEntryPoints(m)) return summary("module_check identity");
    Instance fx(m.vstPluginMain);
    check(fx.e != nullptr, "VSTPluginMain creates an effect");
    if (!fx.e) return summary("module_check identity");
    checkRecordAndTexts(fx, expectedFlags);
    // Host lifecycle around the parameter and state checks.
    fx.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    fx.dispatch(vst::effSetBlockSize, 0, 512);
    fx.dispatch(vst::effMainsChanged, 0, 1);
    checkParametersAndMidi(fx);
    checkState(fx);
    fx.dispatch(vst::effMainsChanged, 0, 0);
    return summary("module_check identity");
}

// ---------------------------------------------------------------- info

int runInfo(const LoadedModule& m) {
    if (!m.vstPluginMain) return 1;
    Instance fx(m.vstPluginMain);
    if (!fx.e) return 1;
    const vst::int32 id = fx.e->uniqueID;
    std::printf("effect   %s\nvendor   %s\nproduct  %s\nversion  %d (vendor %d)\n",
                fx.text(vst::effGetEffectName).c_str(), fx.text(vst::effGetVendorString).c_str(),
                fx.text(vst::effGetProductString).c_str(), fx.e->version,
                static_cast<int>(fx.dispatch(vst::effGetVendorVersion)));
    std::printf("id       %c%c%c%c  flags 0x%x  in %d  out %d  programs %d (%s)\n",
                static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                static_cast<char>(id), fx.e->flags, fx.e->numInputs, fx.e->numOutputs,
                fx.e->numPrograms, fx.text(vst::effGetProgramName).c_str());
    for (int i = 0; i < fx.e->numParams; ++i)
        std::printf("  %d %-8s %-8s [%s]\n", i, fx.text(vst::effGetParamName, i).c_str(),
                    fx.text(vst::effGetParamDisplay, i).c_str(),
                    fx.text(vst::effGetParamLabel, i).c_str());
    return 0;
}

// ---------------------------------------------------------------- unloading

// One life of the module: loaded, two instances created, their editors opened without a parent
// window (drawn offscreen), idled and closed, the instances closed, the module unloaded.
bool useAndUnload(const char* path) {
    LoadedModule m = loadModule(path);
    if (!m.vstPluginMain) return false;
    {
        Instance first(m.vstPluginMain), second(m.vstPluginMain);
        for (Instance* fx : {&first, &second}) {
            if (!fx->e) return false;
            fx->dispatch(vst::effOpen);
            fx->dispatch(vst::effEditOpen);
            fx->dispatch(vst::effEditIdle);
            fx->dispatch(vst::effEditClose);
        }
    }
    unloadModule(m);
    return true;
}

// What one life of the module allocates it frees again, the editor's shared images and the
// runtime's exception pool included. The first lives may grow what the system keeps for good
// (the loader's tables); after them, the heap in use grows by less than 1 kB a life: the
// mingw runtime's thread library keeps about 0.4 kB of every load of a DLL, and nothing of
// ours may add to that (one instance is about 10 kB, the images 700 kB).
int runReload(const char* path, int cycles) {
    constexpr int kFirstLives = 3;
    constexpr std::size_t kResiduePerLife = 1024;
    bool loaded = true;
    for (int i = 0; i < kFirstLives && loaded; ++i) loaded = useAndUnload(path);
    const std::size_t settled = heapInUse();
    for (int i = 0; i < cycles && loaded; ++i) loaded = useAndUnload(path);
    const std::size_t after = heapInUse();  // before the report's first line, which may allocate
    check(loaded, "every load");
    std::printf("heap in use after %d lives %zu bytes, after %d more %zu bytes\n", kFirstLives, settled,
                cycles, after);
    check(after <= settled + kResiduePerLife * static_cast<std::size_t>(cycles), "nothing stays behind");
    return summary("module_check reload");
}

// ---------------------------------------------------------------- state exchange

void setExchangeState(Instance& fx) {
    const float values[9] = {0.8f, 0.2f, 0.9f, 0.99f, 0.35f, 0.5f, 0.27f, 1.0f, 0.61f};
    for (int i = 0; i < 9; ++i) fx.set(i, values[i]);
    for (int i = 0; i < 128; ++i) {
        fx.set(10, static_cast<float>(i));
        fx.set(11, static_cast<float>((i * 53) % 260 - 60));
    }
}

int runSaveState(const LoadedModule& m, const char* file) {
    Instance fx(m.vstPluginMain);
    setExchangeState(fx);
    const std::vector<unsigned char> block = fx.chunk();
    FILE* f = std::fopen(file, "wb");
    if (!f || std::fwrite(block.data(), 1, block.size(), f) != block.size()) {
        std::printf("cannot write %s\n", file);
        return 1;
    }
    std::fclose(f);
    std::printf("saved %zu bytes\n", block.size());
    return 0;
}

int runQuietPassages(const LoadedModule& m, const char* file) {
    if (!m.vstPluginMain) return 1;
    const std::uint64_t digest =
        quietPassagesDigestOfVst2(m.vstPluginMain, [](const std::function<void()>& call) { asHost(call); });
    std::printf("quiet passages digest %016llx\n", static_cast<unsigned long long>(digest));
    FILE* f = std::fopen(file, "wb");
    const bool written = f && std::fprintf(f, "%016llx\n", static_cast<unsigned long long>(digest)) == 17;
    const bool closed = f && std::fclose(f) == 0;
    check(digest != 0, "the module made an instance");
    check(written && closed, std::string("the digest is written to ") + file);
    return summary("module_check quiet-passages");
}

int runLoadState(const LoadedModule& m, const char* file) {
    std::vector<unsigned char> block(564 + 1);
    FILE* f = std::fopen(file, "rb");
    if (!f) {
        std::printf("cannot read %s\n", file);
        return 1;
    }
    block.resize(std::fread(block.data(), 1, block.size(), f));
    std::fclose(f);
    check(block.size() == 564, "state file holds 564 bytes");

    Instance loaded(m.vstPluginMain);
    loaded.load(block);
    Instance reference(m.vstPluginMain);
    setExchangeState(reference);
    check(loaded.chunk() == block, "loaded state saves the same bytes");
    check(reference.chunk() == block, "this module saves the same bytes for the same state");
    for (int i = 0; i < 9; ++i)
        check(floatBits(loaded.get(i)) == floatBits(reference.get(i)), "parameter " + std::to_string(i));
    return summary("module_check load-state");
}

}  // namespace

int runModuleCheck(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: module_check MODULE info|identity|golden|quiet-passages|save-state|load-state|reload ...\n");
        return 2;
    }
    const std::string command = argv[2];
    // Loads the module itself, again and again.
    if (command == "reload") return runReload(argv[1], argc >= 4 ? std::atoi(argv[3]) : 20);
    LoadedModule m = loadModule(argv[1]);
    if (!m.handle) {
        std::printf("cannot load %s: %s\n", argv[1], m.error.c_str());
        return 1;
    }
    int rc = 2;
    if (command == "info") {
        rc = runInfo(m);
    } else if (command == "identity") {
        long flags = 0x31;
        if (argc >= 5 && std::string(argv[3]) == "--flags") flags = std::strtol(argv[4], nullptr, 16);
        rc = runIdentity(m, flags);
    } else if (command == "golden") {
        if (!m.vstPluginMain) return 1;
        const char* expect = nullptr;
        for (int i = 3; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--expect") {
                expect = argv[i + 1];
            } else if (option == "--host-float-mode" && (hostMode = hostFloatMode(argv[i + 1]))) {
                std::printf("host floating-point mode %s\n", hostMode->name);
            } else {
                std::printf("golden: unknown option or mode %s %s\n", argv[i], argv[i + 1]);
                return 2;
            }
        }
        const std::uint64_t digest =
            goldenDigestOfVst2(m.vstPluginMain, [](const std::function<void()>& call) { asHost(call); });
        std::printf("digest %016llx\n", static_cast<unsigned long long>(digest));
        if (hostMode) {
            check(callsInMode > 0 && modeNotGivenBack == 0,
                  std::to_string(modeNotGivenBack) + " of " + std::to_string(callsInMode) +
                      " calls gave the floating-point register back otherwise than they found it");
        }
        if (expect) check(std::strtoull(expect, nullptr, 16) == digest, std::string("the digest is ") + expect);
        rc = hostMode || expect ? summary("module_check golden") : 0;
    } else if (command == "quiet-passages" && argc >= 4) {
        rc = runQuietPassages(m, argv[3]);
    } else if (command == "save-state" && argc >= 4) {
        rc = runSaveState(m, argv[3]);
    } else if (command == "load-state" && argc >= 4) {
        rc = runLoadState(m, argv[3]);
    }
    unloadModule(m);
    return rc;
}

}  // namespace grizzlewick::tools

int main(int argc, char** argv) { return grizzlewick::tools::runModuleCheck(argc, argv); }
