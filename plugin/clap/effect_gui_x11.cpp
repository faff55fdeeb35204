// Linux: the editor in an X11 parent, driven by the host: its timer for the idle pass, and
// the editor's X connection for events as they arrive.
#include <cstdint>

#include "plugin/clap/effect_plugin.h"

namespace grizzlewick::clap {

const char* EffectPlugin::windowApi() { return kWindowApiX11; }

void* EffectPlugin::parentOf(const Window& window) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.x11));
}

void EffectPlugin::connectHostLoop() {
    // A host without timers: the editor shows, but stays still.
    if (hostTimers && hostTimers->registerTimer &&
        !hostTimers->registerTimer(host, static_cast<std::uint32_t>(kEditorIdleMs), &timerId))
        timerId = kInvalidId;
    const int fd = embedded->editorEventSource();
    if (fd >= 0 && hostFds && hostFds->registerFd && hostFds->registerFd(host, fd, kPosixFdRead)) watchedFd = fd;
}

void EffectPlugin::disconnectHostLoop() {
    if (timerId != kInvalidId && hostTimers->unregisterTimer) hostTimers->unregisterTimer(host, timerId);
    if (watchedFd >= 0 && hostFds->unregisterFd) hostFds->unregisterFd(host, watchedFd);
    timerId = kInvalidId;
    watchedFd = -1;
}

}  // namespace grizzlewick::clap
