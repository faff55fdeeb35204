// Resource ids of the editor's six PNG images (grizzlewick.rc gives each id its file).
#pragma once

namespace grizzlewick {

constexpr int kBackgroundImage = 128;    // 277 x 340, the panel
constexpr int kSliderTrackImage = 129;   // 234 x 13
constexpr int kSliderHandleImage = 130;  // 28 x 13
constexpr int kShaperSwitchImage = 131;  // 102 x 55: off in the upper 27.5 rows, on below
constexpr int kFilterTypeImage = 132;    // 48 x 60: 4 frames of 15 rows (none, L, B, H lit)
constexpr int kKnobImage = 133;          // 28 x 2400: 120 frames of 20 rows, lowest value first

}  // namespace grizzlewick
