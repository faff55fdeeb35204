/*
 * Holds the table of control placements and the one function that turns a row of it into a toolkit
 * control. makeControl takes the rectangle from the row's origin and its image's size, finds a
 * default value by tag, then builds the class the row's kind selects. Where an image is a strip of
 * frames, its height is divided by the frame count, so the control covers one frame. The caller
 * supplies the images and the current value; nothing is kept between calls.
 */
#include "editor/editor_layout.h"

#include "dsp/numeric.h"
#include "editor/ad_editor.h"
#include "editor/muteable_horizontal_switch.h"
#include "editor/my_ckick_shaper.h"
#include "plugin/parameters.h"
#include "resources/resource_ids.h"

namespace grizzlewick {

namespace {

constexpr std::int32_t kKnobImages = 120;
// One image more than the highest position: the switch shows image trunc(3 · value), so value 0
// shows image 0 and value 1 shows image 3, the last.
constexpr std::int32_t kFilterTypeImages = 4;
constexpr std::int32_t kFilterTypePositions = 3;
constexpr int kButtonImages = 2;  // off above, on below

}  // namespace

// The shaper row must use the control's own origin constants: its drawing ignores the rectangle,
// so other numbers here would move the mouse area but not the curve.
const std::array<ControlPlace, 10> kEditorLayout = {{
    {kPreGain, ControlKind::slider, 25, 18, kSliderTrackImage, kSliderHandleImage},
    {kPrePan, ControlKind::slider, 25, 48, kSliderTrackImage, kSliderHandleImage},
    {kPostGain, ControlKind::slider, 25, 78, kSliderTrackImage, kSliderHandleImage},
    {kWetDry, ControlKind::slider, 25, 280, kSliderTrackImage, kSliderHandleImage},
    {kPreCutoff, ControlKind::knob, 16, 173, kKnobImage, 0},
    {kPostCutoff, ControlKind::knob, 230, 173, kKnobImage, 0},
    {kPreFilterType, ControlKind::filterTypeSwitch, 6, 153, kFilterTypeImage, 0},
    {kPostFilterType, ControlKind::filterTypeSwitch, 222, 153, kFilterTypeImage, 0},
    {kShaperSw, ControlKind::button, 88, 242, kShaperSwitchImage, 0},
    {ADEditor::kShaperTag, ControlKind::shaperCurve, MyCKickShaper::kOriginX, MyCKickShaper::kOriginY, 0, 0},
}};

CControl* makeControl(const ControlPlace& place, CControlListener* listener, CBitmap* image, CBitmap* handle,
                      float value) {
    // Without an image both sides are kTableSize, which gives the shaper curve one pixel column
    // per table entry.
    const CCoord width = image ? image->getWidth() : kTableSize;
    const CCoord height = image ? image->getHeight() : kTableSize;
    auto rect = [&](CCoord frameHeight) {
        return CRect(place.left, place.top, place.left + width, place.top + frameHeight);
    };
    // Relies on the numeric order of the tags: one above kPostCutoff defaults to 0 and never
    // reaches defaultValueOf.
    const float defaultValue = place.tag <= kPostCutoff ? defaultValueOf(place.tag) : 0.0f;
    switch (place.kind) {
        case ControlKind::slider: {
            // The handle travels the track's width, less its own (the toolkit subtracts it).
            auto* slider = new CHorizontalSlider(rect(height), listener, place.tag, CPoint(0, 0), truncToInt32(width),
                                                 handle, image, CPoint(0, 0), kLeft);
            slider->setFreeClick(true);
            slider->setDefaultValue(defaultValue);
            slider->setValue(value);
            return slider;
        }
        case ControlKind::knob: {
            auto* knob = new CAnimKnob(rect(height / kKnobImages), listener, place.tag, kKnobImages,
                                       height / kKnobImages, image, CPoint(0, 0));
            knob->setValue(value);
            knob->setDefaultValue(defaultValue);
            return knob;
        }
        case ControlKind::filterTypeSwitch: {
            auto* control = new CMuteableHorizontalSwitch(rect(height / kFilterTypeImages), listener, place.tag,
                                                          kFilterTypeImages, height / kFilterTypeImages,
                                                          kFilterTypePositions, image, CPoint(0, 0));
            control->setValue(value);
            control->setDefaultValue(defaultValue);
            return control;
        }
        case ControlKind::button: {
            auto* button = new COnOffButton(rect(height / kButtonImages), listener, place.tag, image, 0);
            button->setValue(value);
            button->setDefaultValue(defaultValue);
            return button;
        }
        // Leaves the switch for the return below, which needs no bitmap.
        case ControlKind::shaperCurve: break;
    }
    return new MyCKickShaper(rect(height), listener, place.tag, nullptr);
}

}  // namespace grizzlewick
