/*
 * Makes a HeadlessWindow that the caller owns as a plain Window; it keeps a reference to the
 * client, which must outlive it.
 */
#include "editor/platform/platform_headless.h"

#include "editor/platform/native.h"

namespace grizzlewick::platform {

std::unique_ptr<Window> createHeadlessWindow(const PixelRect& area, const SurfacePixels& pixels,
                                             WindowClient& client) {
    return std::make_unique<HeadlessWindow>(area, pixels, client);
}

}  // namespace grizzlewick::platform
