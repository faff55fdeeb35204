// Where the editor puts its ten controls, of which class and with which images: one table,
// read by the editor's open and by whatever builds the same panel without an effect (the
// toolkit demo, the toolkit's idle benchmark).
#pragma once

#include <array>
#include <cstdint>

#include "editor/toolkit/toolkit.h"

namespace grizzlewick {

enum class ControlKind { slider, knob, filterTypeSwitch, button, shaperCurve };

// One control: its tag (the parameter it edits), its class, its origin in the frame and the
// resource ids of the images it draws (0: none). Its size is that of one frame of its image.
struct ControlPlace {
    std::int32_t tag;
    ControlKind kind;
    CCoord left, top;
    std::int32_t image;   // a slider's track; none for the shaper curve
    std::int32_t handle;  // sliders only
};

// The ten controls, in the order the editor creates them.
extern const std::array<ControlPlace, 10> kEditorLayout;

// UI thread: the control of one place as the editor makes it, its settings applied in their
// order and its value `value`, reporting to `listener` (may be null). `image` and `handle`
// are the place's images (null where it has none).
CControl* makeControl(const ControlPlace& place, CControlListener* listener, CBitmap* image, CBitmap* handle,
                      float value);

}  // namespace grizzlewick
