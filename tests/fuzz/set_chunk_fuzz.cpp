// libFuzzer target: any block a host may hand to setChunk, at any size. The effect must never
// read beyond the block (AddressSanitizer watches), never crash, and always end in a state it
// can save again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin/zorblin.h"
#include "tools/quiet_host.h"

namespace grizzlewick::testing {
namespace {

using tools::quietHost;

int setChunkOnce(const std::uint8_t* data, std::size_t size) {
    static Zorblin* effect = new Zorblin(quietHost);
    // A heap copy of exactly `size` bytes, so that one byte too far is caught.
    std::vector<std::uint8_t> block(data, data + size);
    if (effect->setChunk(size ? block.data() : nullptr, static_cast<vst::int32>(size), false) != 1)
        std::abort();
    void* saved = nullptr;
    if (effect->getChunk(&saved, false) != kStateChunkSize || !saved) std::abort();
    // Processing after any state is defined too.
    float l[64], r[64];
    for (int i = 0; i < 64; ++i) l[i] = r[i] = static_cast<float>(i - 32) / 16.0f;
    float* in[2] = {l, r};
    effect->processReplacing(in, in, 64);
    return 0;
}

}  // namespace
}  // namespace grizzlewick::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return grizzlewick::testing::setChunkOnce(data, size);
}
