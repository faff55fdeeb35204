// Renders a demo frame offscreen and writes it as a PNG: the module's six images with every
// control of the editor's layout table (the editor's own classes), a few values set, and the
// shaper curve control drawing a notched staircase with its two marked steps.
// Usage: grz_toolkit_demo out.png
#include <cstdio>

#include "editor/editor_layout.h"
#include "editor/my_ckick_shaper.h"
#include "editor/platform/platform_headless.h"
#include "plugin/parameters.h"
#include "resources/resource_ids.h"

namespace grizzlewick::tools {
namespace {

// The values shown, by tag.
float demoValue(std::int32_t tag) {
    switch (tag) {
        case kPreGain: return 0.5f;
        case kPrePan: return 0.25f;
        case kPostGain: return 0.8f;
        case kWetDry: return 1.0f;
        case kPreCutoff: return 0.3f;
        case kPostCutoff: return 0.9f;
        case kPreFilterType: return 1.0f / 3;
        case kPostFilterType: return 1.0f;
        case kShaperSw: return 1.0f;
        default: return 0.0f;
    }
}

int runDemo(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    CBitmap* images[6];
    for (int i = 0; i < 6; ++i) images[i] = new CBitmap(kBackgroundImage + i);
    auto imageOf = [&images](std::int32_t id) { return id ? images[id - kBackgroundImage] : nullptr; };

    CFrame* frame = new CFrame(CRect(0, 0, images[0]->getWidth(), images[0]->getHeight()), nullptr, nullptr,
                               platform::WindowKind::headless);
    frame->setBackground(images[0]);
    for (const ControlPlace& place : kEditorLayout) {
        CControl* control =
            makeControl(place, nullptr, imageOf(place.image), imageOf(place.handle), demoValue(place.tag));
        if (auto* curve = dynamic_cast<MyCKickShaper*>(control)) {
            for (int i = 0; i < kTableSize; ++i) curve->setTableEntry(i, 128 - i - ((i / 16) % 2) * 8);  // notches
            curve->leftStep = 40;
            curve->rightStep = 90;
        }
        frame->addView(control);
        control->forget();
    }
    frame->idle();

    const bool written = platform::writePng(frame->getSurface().pixels(), argv[1]);
    frame->forget();
    for (CBitmap* b : images) b->forget();
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}

}  // namespace
}  // namespace grizzlewick::tools

int main(int argc, char** argv) { return grizzlewick::tools::runDemo(argc, argv); }
