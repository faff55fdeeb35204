#include "editor/muteable_horizontal_switch.h"

#include <cmath>
#include <cstring>

#include "editor/toolkit/bitmap.h"

namespace grizzlewick {

CMuteableHorizontalSwitch::CMuteableHorizontalSwitch(const CRect& rect, CControlListener* controlListener,
                                                     std::int32_t controlTag, std::int32_t images,
                                                     CCoord imageHeight, std::int32_t positions,
                                                     CBitmap* backgroundBitmap, const CPoint&)
    : CHorizontalSwitch(rect, controlListener, controlTag, backgroundBitmap, CPoint(0, 0)),
      maxPositions(positions), frameHeight(imageHeight) {
    (void)images;
    setDefaultValue(0.0f);
}

bool CMuteableHorizontalSwitch::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "CMuteableHorizontalSwitch") == 0) ||
           CHorizontalSwitch::isTypeOf(type);
}

void CMuteableHorizontalSwitch::draw(CDrawContext* context) {
    if (background) {
        // The value is kept within 0 … 1, so the product lies within ±maxPositions: the
        // conversion is defined. Truncated, not rounded: 0.5 shows image 1.
        const double k = std::trunc(static_cast<double>(maxPositions) * static_cast<double>(getValue()));
        background->draw(context, size, CPoint(0, k * frameHeight), 1.0f);
    }
    setDirty(false);
}

std::int32_t CMuteableHorizontalSwitch::clickedPosition(CCoord x) const {
    const double p = std::ceil((x - size.left) / segmentWidth);
    if (!(p > 0)) return 0;  // on or left of the left edge; NaN (no image: 0 / 0) too
    return p < kSegments ? static_cast<std::int32_t>(p) : kSegments;
}

CMouseEventResult CMuteableHorizontalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // Without an image (not supplied or not loaded) the width is 0: every click right of the
    // left edge then selects position 3.
    segmentWidth = (background ? background->getWidth() : 0.0) / 3.0;
    beginEdit();
    const auto old = static_cast<std::int32_t>(std::trunc(static_cast<double>(getValue()) * 3.0));
    const std::int32_t p = clickedPosition(where.x);
    setValue(p == old ? 0.0f : static_cast<float>(p / 3.0));
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CMuteableHorizontalSwitch::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

CMouseEventResult CMuteableHorizontalSwitch::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

}  // namespace grizzlewick
