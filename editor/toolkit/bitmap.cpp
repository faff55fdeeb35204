#include "editor/toolkit/bitmap.h"

#include <algorithm>

#include "editor/toolkit/draw_context.h"
#include "editor/toolkit/png_decode.h"
#include "resources/resource_data.h"

CBitmap::CBitmap(std::int32_t id) : resourceId(id) {
    const grizzlewick::ResourceBytes bytes = grizzlewick::findPngResource(id);
    decode(bytes.data, bytes.size);
}

CBitmap::CBitmap(const void* pngData, std::size_t size) { decode(pngData, size); }

CBitmap::CBitmap(std::int32_t w, std::int32_t h, const std::uint8_t* pixels) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    width = w;
    height = h;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    if (pixels)
        rgba.assign(pixels, pixels + bytes);
    else
        rgba.assign(bytes, 0);
    findOpacity();
}

void CBitmap::decode(const void* data, std::size_t size) {
    int w = 0, h = 0;
    if (grizzlewick::toolkit::decodePng(data, size, rgba, w, h)) {
        width = w;
        height = h;
        findOpacity();
    }
}

void CBitmap::findOpacity() {
    opaque = isLoaded();
    for (std::size_t i = 3; opaque && i < rgba.size(); i += 4) opaque = rgba[i] == 255;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
    if (!context || !isLoaded()) return;
    context->drawImage(rgba.data(), width, height, rect, offset, alpha, opaque);
}
