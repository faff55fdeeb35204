// fxp_load_check MODULE.dll FILE.fxp...: loads each preset file (a VST 2.4 opaque program) into
// a fresh effect of the module, as a host restoring a preset does, and checks that the effect
// took all of it: effGetChunk hands back exactly the file's chunk, every parameter reads back
// the value its word holds, and a block processed afterwards is finite.
// Prints one line per file and a summary; exits 1 on any failure, 2 on a bad command line.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/fxp.h"
#include "plugin/vst/aeffect.h"
#include "tests/support/check_report.h"
#include "tools/module_loader.h"
#include "dsp/bits.h"
#include "tools/quiet_host.h"

namespace grizzlewick::testing {
namespace {

using tools::quietHost;

using tools::EntryProc;

std::uint32_t littleEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool readFile(const char* path, std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

// The program chunk of an 'FPCh' file of this module that holds nothing but the program, as
// the preset library writes it; on any other file, the reason in `error`.
bool programChunk(const std::vector<unsigned char>& file, vst::int32 uniqueId, std::vector<unsigned char>& chunk,
                  std::string& error) {
    const grizzlewick::fxp::ReadResult r = grizzlewick::fxp::read(file.data(), file.size());
    if (!r.ok) error = r.error;
    else if (r.preset.kind != grizzlewick::fxp::Kind::OpaqueProgram) error = "not an opaque program ('FPCh')";
    else if (grizzlewick::fxp::write(r.preset) != file) error = "bytes beyond the preset, or a header that differs";
    else error = grizzlewick::fxp::checkPlugin(r.preset, uniqueId);
    if (error.empty() && r.preset.chunk.size() != 564)
        error = "chunk of " + std::to_string(r.preset.chunk.size()) + " bytes, expected 564";
    if (!error.empty()) return false;
    chunk = r.preset.chunk;
    return true;
}

// Parameter index -> word of the 141-word state block that holds its value.
const int kParamWord[9] = {1, 2, 3, 5, 136, 137, 139, 138, 140};

void checkFile(EntryProc entry, const char* path) {
    std::vector<unsigned char> file;
    if (!readFile(path, file)) return check(false, std::string(path) + ": cannot read");
    vst::AEffect* e = entry(quietHost);
    if (!e || e->magic != vst::kEffectMagic) return check(false, std::string(path) + ": the module creates no effect");
    auto dispatch = [e](vst::int32 op, vst::int32 index, vst::intptr value, void* ptr, float opt) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    };
    dispatch(vst::effOpen, 0, 0, nullptr, 0.0f);
    std::string error;
    std::vector<unsigned char> chunk;
    bool ok = programChunk(file, e->uniqueID, chunk, error);
    auto fail = [&](const std::string& why) {
        error = why;
        ok = false;
    };
    if (ok) {
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(vst::effSetBlockSize, 0, 256, nullptr, 0.0f);
        // The host's buffer is scrambled after the call: the effect must keep nothing of it.
        std::vector<unsigned char> given = chunk;
        dispatch(vst::effSetChunk, 1, static_cast<vst::intptr>(given.size()), given.data(), 0.0f);
        std::memset(given.data(), 0xA5, given.size());
        void* data = nullptr;
        const vst::intptr n = dispatch(vst::effGetChunk, 1, 0, &data, 0.0f);
        const auto* back = static_cast<const unsigned char*>(data);
        if (n != static_cast<vst::intptr>(chunk.size()) || !back || std::memcmp(back, chunk.data(), chunk.size()) != 0)
            fail("effGetChunk does not return the loaded chunk (size " + std::to_string(n) + ")");
        for (int i = 0; ok && i < 9; ++i)
            if (grizzlewick::floatBits(e->getParameter(e, i)) != littleEndian(&chunk[4 * kParamWord[i]]))
                fail("parameter " + std::to_string(i) + " differs from its word");
        if (ok) {
            std::vector<float> l(256), r(256), outL(256), outR(256);
            for (int i = 0; i < 256; ++i) l[i] = r[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {outL.data(), outR.data()};
            dispatch(vst::effMainsChanged, 0, 1, nullptr, 0.0f);
            e->processReplacing(e, in, out, 256);
            dispatch(vst::effMainsChanged, 0, 0, nullptr, 0.0f);
            for (int i = 0; ok && i < 256; ++i)
                if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) fail("output not finite");
        }
    }
    dispatch(vst::effClose, 0, 0, nullptr, 0.0f);
    check(ok, std::string(path) + (ok ? "" : ": " + error));
}

int runCheck(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: fxp_load_check MODULE.dll FILE.fxp...\n");
        return 2;
    }
    tools::LoadedModule module = tools::loadModule(argv[1]);
    check(module.handle != nullptr, std::string("loaded ") + argv[1] + (module.handle ? "" : ": " + module.error));
    if (!module.handle) return summary("fxp_load_check");
    const EntryProc entry = module.vstPluginMain;
    check(entry != nullptr, "VSTPluginMain exported");
    if (entry)
        for (int i = 2; i < argc; ++i) checkFile(entry, argv[i]);
    tools::unloadModule(module);
    return summary("fxp_load_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
