// What each system's back end provides to the shared platform code.
#pragma once

#include <memory>

#include "editor/platform/platform_timer.h"
#include "editor/platform/platform_window.h"

namespace grizzlewick::platform {

// The system's child window, or null when it cannot be made (no display, bad parent).
std::unique_ptr<Window> createNativeWindow(void* parent, const PixelRect& area,
                                           const SurfacePixels& pixels, WindowClient& client);
std::unique_ptr<Window> createHeadlessWindow(const PixelRect& area, const SurfacePixels& pixels,
                                             WindowClient& client);
// The system's real timer.
std::unique_ptr<Timer> startNativeTimer(std::uint32_t periodMs, TimerSink& sink);
// A polled timer (timers_polled.cpp) on the real or the fake clock.
std::unique_ptr<Timer> startPolledTimer(std::uint32_t periodMs, TimerSink& sink, bool fakeClock);

}  // namespace grizzlewick::platform
