// Windows: the editor in an HWND parent. Its thread timer and its window's messages arrive
// through the host's message loop; there is nothing to connect.
#include "plugin/clap/effect_plugin.h"

namespace grizzlewick::clap {

const char* EffectPlugin::windowApi() { return kWindowApiWin32; }

void* EffectPlugin::parentOf(const Window& window) { return window.win32; }

void EffectPlugin::connectHostLoop() {}

void EffectPlugin::disconnectHostLoop() {}

}  // namespace grizzlewick::clap
