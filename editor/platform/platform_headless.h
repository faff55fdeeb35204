// The headless back end: no window, the pixels stay in the toolkit's surface. Tests inject
// mouse events here; the screenshot tools write the surface to PNG.
#pragma once

#include <string>

#include "editor/platform/platform_window.h"

namespace grizzlewick::platform {

class HeadlessWindow final : public Window {
public:
    HeadlessWindow(const PixelRect& area, const SurfacePixels& pixels, WindowClient& client)
        : area(area), pixels(pixels), client(client) {}

    void show(const PixelRect& shownArea) override {
        ++showCount;
        lastShown = shownArea;
    }
    void pump() override { ++pumpCount; }
    void* nativeHandle() const override { return nullptr; }
    bool isNative() const override { return false; }

    // UI thread: delivers an event as a window system would. Coordinates in window pixels.
    void inject(const MouseEvent& event) { client.platformMouse(event); }
    void mouseDown(double x, double y, std::int32_t buttons) {
        inject({MouseAction::down, x, y, buttons, 0});
    }
    void mouseMoved(double x, double y, std::int32_t buttons) {
        inject({MouseAction::moved, x, y, buttons, 0});
    }
    void mouseUp(double x, double y, std::int32_t buttons) {
        inject({MouseAction::up, x, y, buttons, 0});
    }
    void wheel(double x, double y, float notches, std::int32_t buttons = 0) {
        inject({MouseAction::wheel, x, y, buttons, notches});
    }
    // As an expose would: the client brings the surface up to date.
    PixelRect expose() { return client.platformPaint(); }

    const SurfacePixels& surface() const { return pixels; }

    const PixelRect area;
    int showCount = 0;
    int pumpCount = 0;
    PixelRect lastShown;

private:
    SurfacePixels pixels;
    WindowClient& client;
};

// Any thread (reads the pixels only). Writes an RGBA PNG; false if the file cannot be written.
bool writePng(const SurfacePixels& pixels, const std::string& path);

}  // namespace grizzlewick::platform
