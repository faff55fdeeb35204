/*
 * Turns a value from 0 to 1 into a handle position and a mouse drag back into a value. getTravel
 * is the shared scale: getHandleRect multiplies by it, while valueAtCentre and onMouseMoved divide
 * by it and so check it for zero first. A drag is measured from the value and mouse x stored by
 * anchor, not from the previous move, so rounding does not add up.
 */
#include "editor/toolkit/horizontal_slider.h"

#include <algorithm>
#include <cstring>

#include "editor/toolkit/bitmap.h"

namespace grizzlewick {

CHorizontalSlider::CHorizontalSlider(const CRect& rect, CControlListener* controlListener,
                                     std::int32_t controlTag, const CPoint& handleOffsetPoint,
                                     std::int32_t range, CBitmap* handleBitmap,
                                     CBitmap* backgroundBitmap, const CPoint& offsetPoint,
                                     std::int32_t sliderStyle)
    : CControl(rect, controlListener, controlTag, backgroundBitmap),
      handleOffset(handleOffsetPoint), handleRange(range), handle(handleBitmap),
      offset(offsetPoint), style(sliderStyle | kHorizontal) {
    if (handle) handle->remember();
}

CHorizontalSlider::CHorizontalSlider(const CHorizontalSlider& other)
    : CControl(other), handleOffset(other.handleOffset), handleRange(other.handleRange),
      handle(other.handle), offset(other.offset), style(other.style), freeClick(other.freeClick) {
    // The initializer copied only the pointer. Both sliders forget the handle when destroyed, so
    // the copy needs a reference of its own.
    if (handle) handle->remember();
}

CHorizontalSlider::~CHorizontalSlider() {
    if (handle) handle->forget();
}

bool CHorizontalSlider::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "CHorizontalSlider") == 0) || CControl::isTypeOf(type);
}

void CHorizontalSlider::setHandle(CBitmap* bitmap) {
    if (holdInstead(handle, bitmap)) setDirty(true);
}

CCoord CHorizontalSlider::handleWidth() const { return handle ? handle->getWidth() : 0; }

CCoord CHorizontalSlider::getTravel() const {
    // A handle wider than its range, say 28 pixels in 20, gives 0 rather than −8, which would move
    // it backwards.
    return std::max<CCoord>(0, handleRange - handleWidth());
}

CRect CHorizontalSlider::getHandleRect() const {
    // Without kRight the value is the position. With kRight a value of 0.25 becomes 0.75, which
    // for a travel of 206 puts the left edge 154.5 pixels along.
    const CCoord position = (style & kRight) ? 1.0 - getValue() : getValue();
    const CCoord x = size.left + handleOffset.x + position * getTravel();
    const CCoord y = size.top + handleOffset.y;
    return CRect(x, y, x + handleWidth(), y + (handle ? handle->getHeight() : 0));
}

void CHorizontalSlider::draw(CDrawContext* context) {
    if (background) background->draw(context, size, offset);
    if (handle) handle->draw(context, getHandleRect());
    setDirty(false);
}

float CHorizontalSlider::valueAtCentre(CCoord x) const {
    const CCoord travel = getTravel();
    // A handle that cannot move has no position to derive a value from, so the current value stays
    // and the division is avoided.
    if (travel <= 0) return getValue();
    // The inverse of getHandleRect, less half a handle because x is the centre. With left 10, no
    // handle offset, a 28-pixel handle and a travel of 206, x = 127 gives 103 / 206 = 0.5.
    const CCoord position = (x - size.left - handleOffset.x - handleWidth() / 2) / travel;
    return static_cast<float>((style & kRight) ? 1.0 - position : position);
}

void CHorizontalSlider::anchor(const CPoint& where, const CButtonState& buttons) {
    anchorValue = getValue();
    anchorX = where.x;
    anchorFine = (buttons & kShift) != 0;
}

CMouseEventResult CHorizontalSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (const auto ended = beginMouseGesture(buttons)) return *ended;
    if (freeClick) {
        changeValue(valueAtCentre(where.x));
    } else if (!getHandleRect().pointInside(where)) {
        // Without free click only the handle can be grabbed.
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Must follow changeValue: the anchor takes the current value, so a free click drags on from
    // where it put the handle.
    anchor(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventHandled;
    const bool fine = (buttons & kShift) != 0;
    // Pressing or releasing Shift continues from where the handle is, without a jump.
    if (fine != anchorFine) anchor(where, buttons);
    const CCoord travel = getTravel();
    if (travel <= 0) return kMouseEventHandled;
    // With a travel of 206, moving 103 pixels adds 0.5 to the anchor value, or 0.05 with Shift.
    CCoord delta = (where.x - anchorX) / travel;
    if (fine) delta *= 0.1;
    if (style & kRight) delta = -delta;
    changeValue(static_cast<float>(anchorValue + delta));
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSlider::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

bool CHorizontalSlider::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
    editByWheel(distance, buttons);
    return true;
}

}  // namespace grizzlewick
