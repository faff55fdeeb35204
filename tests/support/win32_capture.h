// The pixels a Win32 window shows, read back through a top-down 32-bit DIB section: what the
// Windows checks compare with what the editor drew.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <vector>

namespace grizzlewick::testing {

// The top left width x height pixels of the window's client area as RGBA rows, top to bottom
// (alpha 255); false if the window system refuses.
inline bool captureWindowPixels(HWND window, int width, int height, std::vector<std::uint8_t>& rgba) {
    HDC dc = GetDC(window);
    if (!dc) return false;
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap && bits;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        const auto* src = static_cast<const std::uint8_t*>(bits);  // BGRA
        rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
        for (std::size_t i = 0; ok && i < rgba.size(); i += 4) {
            rgba[i] = src[i + 2];
            rgba[i + 1] = src[i + 1];
            rgba[i + 2] = src[i];
        }
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return ok;
}

}  // namespace grizzlewick::testing
