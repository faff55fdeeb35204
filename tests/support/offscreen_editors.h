// What the editor tests run under: every editor window drawn offscreen, and timers on a clock
// that only the test moves (platform::advanceFakeClock). Entered before the effect is made,
// left after it is gone.
#pragma once

#include "editor/platform/platform_timer.h"
#include "editor/platform/platform_window.h"

namespace grizzlewick::testing {

inline void enterOffscreenEditors() {
    platform::setFakeClock(true);
    platform::setDefaultWindowKind(platform::WindowKind::headless);
}

inline void leaveOffscreenEditors() {
    platform::setFakeClock(false);
    platform::setDefaultWindowKind(platform::WindowKind::automatic);
}

}  // namespace grizzlewick::testing
