/*
 * Shows the image of a vertical strip that belongs to the current value, and turns a mouse x into
 * a value. segmentAt finds the segment, select scales it to a value for changeValue, and draw goes
 * back through currentPosition to the image. Press and move share select, inside the edit that the
 * press begins and the release ends.
 */
#include "editor/toolkit/horizontal_switch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/toolkit/bitmap.h"

namespace grizzlewick {

CHorizontalSwitch::CHorizontalSwitch(const CRect& rect, CControlListener* controlListener,
                                     std::int32_t controlTag, CBitmap* backgroundBitmap,
                                     const CPoint& offsetPoint)
    : CControl(rect, controlListener, controlTag, backgroundBitmap), offset(offsetPoint) {
    heightOfOneImage = rect.height();
    // Only whole images count: a strip 100 high in a rectangle 30 high gives 3. The upper bound
    // keeps the quotient within the integer range before the cast. Without a bitmap or a height
    // the count stays 0, and select then does nothing.
    if (backgroundBitmap && heightOfOneImage > 0)
        subPixmaps = static_cast<std::int32_t>(
            std::min(backgroundBitmap->getHeight() / heightOfOneImage, 1.0e6));
    positionCount = subPixmaps;
}

CHorizontalSwitch::CHorizontalSwitch(const CRect& rect, CControlListener* controlListener,
                                     std::int32_t controlTag, std::int32_t images,
                                     CCoord imageHeight, std::int32_t positions,
                                     CBitmap* backgroundBitmap, const CPoint& offsetPoint)
    : CControl(rect, controlListener, controlTag, backgroundBitmap), offset(offsetPoint),
      positionCount(positions) {
    // These two members belong to IMultiBitmapControl, so they cannot stand in the initializer
    // list above.
    subPixmaps = images;
    heightOfOneImage = imageHeight;
}

bool CHorizontalSwitch::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "CHorizontalSwitch") == 0) || CControl::isTypeOf(type);
}

std::int32_t CHorizontalSwitch::currentPosition() const { return nearestStep(positionCount); }

std::int32_t CHorizontalSwitch::segmentAt(CCoord x) const {
    if (positionCount <= 1 || !(size.width() > 0)) return 0;
    // With a width of 90 and 3 positions, 65 pixels from the left gives floor(65 / 30) = 2.
    const double segment = std::floor((x - size.left) / (size.width() / positionCount));
    if (!(segment > 0)) return 0;  // also NaN
    // Limited before the cast, so an x far to the right cannot overflow. The right edge itself, 90
    // / 30 = 3, also becomes 2.
    return static_cast<std::int32_t>(std::min<double>(segment, positionCount - 1));
}

void CHorizontalSwitch::draw(CDrawContext* context) {
    if (background) {
        const CPoint where(offset.x, offset.y + currentPosition() * heightOfOneImage);
        background->draw(context, size, where);
    }
    setDirty(false);
}

void CHorizontalSwitch::select(CCoord x) {
    // A single position would make the divisor below 0. With 3 positions, segment 1 gives 0.5.
    if (positionCount <= 1) return;
    changeValue(static_cast<float>(segmentAt(x)) / static_cast<float>(positionCount - 1));
}

CMouseEventResult CHorizontalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    select(where.x);
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (buttons.isLeftButton()) select(where.x);
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSwitch::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

}  // namespace grizzlewick
