// Prints where the editor puts its controls, for the manual's annotated picture:
// `grz_editor_layout` writes one line per control of an opened (offscreen) editor, in the
// frame's order: tag, left, top, right, bottom (frame pixels) and the host's name of the
// parameter the control edits ("-" for the shaper curve, which edits the table).
#include <cstdio>

#include "editor/ad_editor.h"
#include "editor/platform/platform_headless.h"
#include "plugin/parameters.h"
#include "plugin/zorblin_edit.h"
#include "tools/quiet_host.h"

namespace grizzlewick::tools {
namespace {

int printLayout() {
    platform::setDefaultWindowKind(platform::WindowKind::headless);
    vst::AudioEffect* effect = createEffectInstance(&quietHost);
    if (!effect) return 1;
    vst::AEffect* record = effect->getAeffect();
    record->dispatcher(record, vst::effEditOpen, 0, 0, nullptr, 0.0f);
    auto* editor = static_cast<ADEditor*>(effect->getEditor());
    const CFrame* frame = editor->getFrame();
    for (std::int32_t i = 0; i < frame->getNbViews(); ++i) {
        const auto* control = dynamic_cast<const CControl*>(frame->getView(i));
        if (!control) continue;
        const std::int32_t tag = control->getTag();
        char name[vst::kVstMaxParamStrLen + 1] = "-";
        if (tag >= 0 && tag < kNumParams) effect->getParameterName(tag, name);
        const CRect& r = control->getViewSize();
        std::printf("%d %g %g %g %g %s\n", static_cast<int>(tag), r.left, r.top, r.right, r.bottom, name);
    }
    record->dispatcher(record, vst::effEditClose, 0, 0, nullptr, 0.0f);
    record->dispatcher(record, vst::effClose, 0, 0, nullptr, 0.0f);
    return 0;
}

}  // namespace
}  // namespace grizzlewick::tools

int main() { return grizzlewick::tools::printLayout(); }
