// Linux: the system's timers are polled timers on the real clock, fired from the host's idle
// requests on the user-interface thread.
#include "editor/platform/native.h"

namespace grizzlewick::platform {

std::unique_ptr<Timer> startNativeTimer(std::uint32_t periodMs, TimerSink& sink) {
    return startPolledTimer(periodMs, sink, false);
}

}  // namespace grizzlewick::platform
