// One instance of a VST 2.4 module, made through its entry point with the quietest host: the
// reference the other editions' test hosts compare with.
#pragma once

#include <vector>

#include "plugin/vst/aeffect.h"
#include "tools/module_loader.h"
#include "tools/quiet_host.h"

namespace grizzlewick::testing {

struct Vst2 {
    vst::AEffect* e = nullptr;
    explicit Vst2(tools::EntryProc entry) : e(entry ? entry(tools::quietHost) : nullptr) {}
    ~Vst2() {
        if (e) e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    Vst2(const Vst2&) = delete;
    Vst2& operator=(const Vst2&) = delete;

    vst::intptr dispatch(vst::int32 op, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
    // Rate, block size and resume, as hosts start an effect.
    void start(float rate, vst::int32 maxBlock) {
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(vst::effSetBlockSize, 0, maxBlock);
        dispatch(vst::effMainsChanged, 0, 1);
    }
    std::vector<unsigned char> chunk() {
        void* data = nullptr;
        const auto size = dispatch(vst::effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) return {};
        const auto* bytes = static_cast<unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    void setChunk(std::vector<unsigned char> block) {
        dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(block.size()), block.data());
    }
};

}  // namespace grizzlewick::testing
