// libFuzzer target: any bytes as a preset file (programs and banks, opaque and parameter
// forms). The reader must never read beyond them (AddressSanitizer watches), must explain a
// refusal in one line, and whatever it accepts must write back to a file that reads as the
// same preset.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/fxp.h"

namespace grizzlewick::testing {
namespace {

using fxp::Kind;
using fxp::Preset;

void require(bool condition) {
    if (!condition) std::abort();
}

void requireSame(const Preset& a, const Preset& b) {
    require(a.kind == b.kind && a.version == b.version && a.fxID == b.fxID && a.fxVersion == b.fxVersion);
    require(a.count == b.count && a.chunk == b.chunk && a.params.size() == b.params.size());
    // Bit for bit: a NaN parameter must come back as the same NaN.
    require(a.params.empty() || std::memcmp(a.params.data(), b.params.data(), a.params.size() * 4) == 0);
    if (a.kind == Kind::OpaqueBank) require(a.currentProgram == b.currentProgram);
    // A file may fill all 28 name bytes; a written one keeps 27 and a terminating zero.
    else require(a.name.substr(0, fxp::kProgramNameBytes - 1) == b.name);
}

int readAndWriteBack(const std::uint8_t* data, std::size_t size) {
    // A heap copy of exactly `size` bytes, so that one byte too far is caught.
    const std::vector<std::uint8_t> file(data, data + size);
    const auto r = fxp::read(size ? file.data() : nullptr, size);
    if (!r.ok) {
        require(!r.error.empty() && r.error.find('\n') == std::string::npos);
        return 0;
    }
    const Preset& p = r.preset;
    if (p.kind == Kind::ParamProgram) require(p.params.size() == static_cast<std::size_t>(p.count));

    const std::vector<std::uint8_t> image = fxp::write(p);
    const auto again = fxp::read(image.data(), image.size());
    require(again.ok);
    requireSame(p, again.preset);
    return 0;
}

}  // namespace
}  // namespace grizzlewick::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return grizzlewick::testing::readAndWriteBack(data, size);
}
