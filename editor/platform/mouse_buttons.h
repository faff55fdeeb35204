// The button and modifier bits of a mouse event, as the back ends report them; the toolkit's
// CButton (editor/toolkit/mouse.h) gives them their toolkit names.
#pragma once

#include <cstdint>

namespace grizzlewick::platform {

constexpr std::int32_t kLeftButton = 0x02;
constexpr std::int32_t kMiddleButton = 0x04;
constexpr std::int32_t kRightButton = 0x08;
constexpr std::int32_t kShiftKey = 0x10;
constexpr std::int32_t kControlKey = 0x20;  // the Ctrl key on every system
constexpr std::int32_t kAltKey = 0x40;
constexpr std::int32_t kDoubleClick = 0x400;

}  // namespace grizzlewick::platform
