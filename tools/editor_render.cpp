// Renders the editor offscreen, as the tests do, to a PNG: `grz_editor_render OUT.png
// [STATE.fxp]`. With a program file its chunk is loaded first (effSetChunk), so that the render
// can be compared with a screenshot of a real window that showed the same state.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "editor/ad_editor.h"
#include "editor/platform/platform_headless.h"
#include "host/fxp.h"
#include "plugin/zorblin_edit.h"
#include "tools/quiet_host.h"

namespace grizzlewick::tools {
namespace {

int render(const char* out, const char* statePath) {
    namespace platform = grizzlewick::platform;
    platform::setDefaultWindowKind(platform::WindowKind::headless);
    vst::AudioEffect* effect = grizzlewick::createEffectInstance(&quietHost);
    if (!effect) return 1;
    vst::AEffect* record = effect->getAeffect();
    auto dispatch = [&](vst::int32 op, vst::int32 index, vst::intptr value, void* ptr) {
        return record->dispatcher(record, op, index, value, ptr, 0.0f);
    };
    int status = 0;
    if (statePath) {
        std::ifstream in(statePath, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        grizzlewick::fxp::ReadResult file = grizzlewick::fxp::read(bytes.data(), bytes.size());
        if (!file.ok || file.preset.kind != grizzlewick::fxp::Kind::OpaqueProgram) {
            std::fprintf(stderr, "%s: not a program chunk file\n", statePath);
            status = 1;
        } else {
            dispatch(vst::effSetChunk, 1, static_cast<vst::intptr>(file.preset.chunk.size()), file.preset.chunk.data());
        }
    }
    if (status == 0) {
        dispatch(vst::effEditOpen, 0, 0, nullptr);
        // The second pass draws what the first one marked (the shaper's steps).
        dispatch(vst::effEditIdle, 0, 0, nullptr);
        dispatch(vst::effEditIdle, 0, 0, nullptr);
        auto* editor = static_cast<grizzlewick::ADEditor*>(effect->getEditor());
        if (!platform::writePng(editor->getFrame()->getSurface().pixels(), out)) {
            std::fprintf(stderr, "%s: cannot write\n", out);
            status = 1;
        }
        dispatch(vst::effEditClose, 0, 0, nullptr);
    }
    dispatch(vst::effClose, 0, 0, nullptr);
    return status;
}

int runEditorRender(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.png [STATE.fxp]\n", argv[0]);
        return 2;
    }
    return render(argv[1], argc == 3 ? argv[2] : nullptr);
}

}  // namespace
}  // namespace grizzlewick::tools

int main(int argc, char** argv) { return grizzlewick::tools::runEditorRender(argc, argv); }
