// Images: PNG resources of the module, decoded once into straight (not premultiplied) RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/toolkit/base_object.h"
#include "editor/toolkit/geometry.h"

class CDrawContext;

class CBitmap : public CBaseObject {
public:
    // Thread that builds the editor. The PNG resource with this integer id (128 … 133 for the
    // editor's images); an id without an image, or bytes that do not decode, give a bitmap
    // that is not loaded: width and height 0, drawing does nothing.
    explicit CBitmap(std::int32_t resourceId);
    // PNG bytes from anywhere (tests, generated art).
    CBitmap(const void* pngData, std::size_t size);
    // Raw RGBA rows, copied; null gives a transparent image of that size.
    CBitmap(std::int32_t width, std::int32_t height, const std::uint8_t* rgba);

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return width > 0 && height > 0; }
    std::int32_t getResourceId() const { return resourceId; }
    const std::uint8_t* getPixels() const { return isLoaded() ? rgba.data() : nullptr; }
    // Every pixel fully opaque: drawing it copies instead of blending.
    bool isOpaque() const { return opaque; }

    // UI thread. The image area starting at `offset` (image pixels) fills `rect`, blended
    // with its alpha times `alpha` (0 … 1); see CDrawContext::drawImage for the pixel rule.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                      float alpha = 1.0f);

private:
    void decode(const void* data, std::size_t size);
    void findOpacity();

    std::int32_t resourceId = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
    bool opaque = false;
};
