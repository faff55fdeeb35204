// Choosing the back end for a new frame.
#include <atomic>

#include "editor/platform/native.h"

namespace grizzlewick::platform {
namespace {
std::atomic<WindowKind> defaultKind{WindowKind::automatic};
}

void setDefaultWindowKind(WindowKind kind) { defaultKind.store(kind); }
WindowKind getDefaultWindowKind() { return defaultKind.load(); }

std::unique_ptr<Window> createWindow(WindowKind kind, void* parent, const PixelRect& area,
                                     const SurfacePixels& pixels, WindowClient& client) {
    if (kind == WindowKind::automatic) kind = getDefaultWindowKind();
    if (kind != WindowKind::headless && parent) {
        if (std::unique_ptr<Window> native = createNativeWindow(parent, area, pixels, client))
            return native;
    }
    // No parent, no reachable window system or a parent the system rejects: draw offscreen.
    return createHeadlessWindow(area, pixels, client);
}

}  // namespace grizzlewick::platform
