// A row of segments side by side, showing one image of a vertical strip per position.
//
// Positions 0 … n − 1 (n = the number of positions) map to the values p / (n − 1). Drawing:
// image k = floor(value · (n − 1) + ½) from offset (offset.x, offset.y + k · heightOfOneImage).
// Mouse: a left click selects the segment under the mouse (the rectangle's width split into n
// equal segments), and dragging along the row keeps selecting; framed by beginEdit/endEdit,
// every change reported to the listener. Derived switches replace draw and the mouse handling
// and use only the value machinery and the background bitmap.
#pragma once

#include "editor/toolkit/control.h"
#include "editor/toolkit/multi_bitmap_control.h"

namespace grizzlewick {

class CHorizontalSwitch : public CControl, public IMultiBitmapControl {
public:
    // Image height = the rectangle's height; as many images and positions as the strip holds.
    CHorizontalSwitch(const CRect& size, CControlListener* listener, std::int32_t tag,
                      CBitmap* background, const CPoint& offset = CPoint(0, 0));
    CHorizontalSwitch(const CRect& size, CControlListener* listener, std::int32_t tag,
                      std::int32_t subPixmaps, CCoord heightOfOneImage, std::int32_t positions,
                      CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    std::int32_t getPositionCount() const { return positionCount; }
    // The segment under x, 0 … n − 1 (outside the row: the nearer end).
    std::int32_t segmentAt(CCoord x) const;
    // The position the current value shows.
    std::int32_t currentPosition() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CHorizontalSwitch(*this); }

protected:
    void select(CCoord x);

    CPoint offset;
    std::int32_t positionCount = 0;
};

}  // namespace grizzlewick
