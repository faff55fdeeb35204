/*
 * Builds bitmaps from a resource id, PNG bytes or raw rows, and reads all their pixels through
 * image(). A failed constructor leaves the size at 0, which is what isLoaded() tests. A resource
 * bitmap therefore counts as loaded before it holds pixels, and image() fetches them on first use.
 */
#include "editor/toolkit/bitmap.h"

#include <utility>
#include <vector>

#include "editor/toolkit/draw_context.h"
#include "editor/toolkit/png_decode.h"

namespace grizzlewick {

using toolkit::DecodedImage;

CBitmap::CBitmap(std::int32_t id) : resourceId(id) {
    const toolkit::ImageSize size = toolkit::resourceImageSize(id);
    width = size.width;
    height = size.height;
}

CBitmap::CBitmap(const void* pngData, std::size_t size) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!toolkit::decodePng(pngData, size, rgba, w, h)) return;
    pixels = DecodedImage::make(w, h, std::move(rgba));
    width = w;
    height = h;
}

CBitmap::CBitmap(std::int32_t w, std::int32_t h, const std::uint8_t* rows) {
    // The limit bounds the buffer at 16384 x 16384 x 4 bytes, which is 2^30.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    pixels = DecodedImage::make(w, h, rows ? std::vector<std::uint8_t>(rows, rows + bytes)
                                           : std::vector<std::uint8_t>(bytes, 0));
    width = w;
    height = h;
}

const DecodedImage* CBitmap::image() const {
    if (!isLoaded()) return nullptr;
    // Only a resource's bitmap is loaded without pixels of its own.
    if (!pixels) pixels = toolkit::resourceImage(resourceId);
    return pixels.get();
}

const std::uint8_t* CBitmap::getPixels() const {
    const DecodedImage* decoded = image();
    return decoded ? decoded->rgba.data() : nullptr;
}

bool CBitmap::isOpaque() const {
    const DecodedImage* decoded = image();
    return decoded && decoded->opaque;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
    const DecodedImage* decoded = image();
    if (!context || !decoded) return;
    context->drawImage(decoded->rgba.data(), decoded->width, decoded->height, rect, offset, alpha,
                       decoded->opaque);
}

}  // namespace grizzlewick
