// Controls that show one image of a vertical strip of equally high images.
#pragma once

#include <cstdint>

#include "editor/toolkit/geometry.h"

namespace grizzlewick {

class IMultiBitmapControl {
public:
    virtual ~IMultiBitmapControl() = default;
    virtual void setHeightOfOneImage(const CCoord& height) { heightOfOneImage = height; }
    virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setNumSubPixmaps(std::int32_t count) { subPixmaps = count; }
    std::int32_t getNumSubPixmaps() const { return subPixmaps; }

protected:
    CCoord heightOfOneImage = 0;
    std::int32_t subPixmaps = 0;
};

}  // namespace grizzlewick
