// Images: PNG resources of the module, or PNG bytes and raw rows from anywhere, as straight (not
// premultiplied) RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "editor/toolkit/base_object.h"
#include "editor/toolkit/decoded_image.h"
#include "editor/toolkit/geometry.h"

namespace grizzlewick {

class CDrawContext;

class CBitmap : public CBaseObject {
public:
    // Any thread. The PNG resource with this integer id (128 … 133 for the editor's images); an
    // id without an image, or bytes that do not decode, give a bitmap that is not loaded: width
    // and height 0, drawing does nothing. The size is known at once; the pixels are taken at
    // their first use, as the one copy that every bitmap of this id in the process shares.
    explicit CBitmap(std::int32_t resourceId);
    // PNG bytes from anywhere (tests, generated art), decoded at once.
    CBitmap(const void* pngData, std::size_t size);
    // Raw RGBA rows, copied; null gives a transparent image of that size.
    CBitmap(std::int32_t width, std::int32_t height, const std::uint8_t* rgba);

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return width > 0 && height > 0; }
    std::int32_t getResourceId() const { return resourceId; }
    // The thread that draws the bitmap (the first use of a resource's pixels takes them).
    const std::uint8_t* getPixels() const;
    // Every pixel fully opaque: drawing it copies instead of blending. Thread as getPixels.
    bool isOpaque() const;
    // Thread as getPixels: takes the pixels now rather than at their first use; true if there
    // are any.
    bool loadPixels() const { return image() != nullptr; }

    // UI thread. The image area starting at `offset` (image pixels) fills `rect`, blended
    // with its alpha times `alpha` (0 … 1); see CDrawContext::drawImage for the pixel rule.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                      float alpha = 1.0f);

private:
    // The pixels, taken from the shared copy at the first use; null when not loaded.
    const toolkit::DecodedImage* image() const;

    std::int32_t resourceId = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    mutable std::shared_ptr<const toolkit::DecodedImage> pixels;
};

}  // namespace grizzlewick
