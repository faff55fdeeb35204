/*
 * Toggles between getMin and getMax with a press and a release. The press only begins the edit;
 * the value changes on release. draw and onMouseUp use the same test against getMax, so the half
 * shown agrees with what the next click does.
 */
#include "editor/toolkit/on_off_button.h"

#include <cstring>

#include "editor/toolkit/bitmap.h"

namespace grizzlewick {

COnOffButton::COnOffButton(const CRect& rect, CControlListener* controlListener,
                           std::int32_t controlTag, CBitmap* backgroundBitmap,
                           std::int32_t buttonStyle)
    : CControl(rect, controlListener, controlTag, backgroundBitmap), style(buttonStyle) {}

bool COnOffButton::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "COnOffButton") == 0) || CControl::isTypeOf(type);
}

void COnOffButton::draw(CDrawContext* context) {
    if (background) {
        const CCoord y = getValue() >= getMax() ? background->getHeight() / 2 : 0;
        background->draw(context, size, CPoint(0, y));
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseUp(CPoint& where, const CButtonState&) {
    // The change comes before endEdit so that it falls inside the edit. A release outside skips
    // the change but still ends the edit.
    if (size.pointInside(where)) changeValue(getValue() >= getMax() ? getMin() : getMax());
    endEdit();
    return kMouseEventHandled;
}

}  // namespace grizzlewick
