// A two-state button: its image holds the off state in the upper half and the on state in the
// lower half.
//
// Drawing: below the maximum value (1) the upper half, at 1 the lower half, i.e. the image
// from offset y = height / 2; a fractional half (27.5 for a 55-pixel image) rounds to the
// nearer row at the pixel centres (rows 28 … of the image), see CDrawContext::drawImage.
// Mouse: the left button pressed and released over the button toggles the value between 0
// and 1 (any value below 1 turns on); releasing elsewhere cancels. The press and release are
// framed by beginEdit/endEdit and the toggle is reported to the listener.
#pragma once

#include "editor/toolkit/control.h"

namespace grizzlewick {

class COnOffButton : public CControl {
public:
    // The style is kept but changes nothing.
    COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                 CBitmap* background, std::int32_t style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    std::int32_t getStyle() const { return style; }
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new COnOffButton(*this); }

private:
    std::int32_t style;
};

}  // namespace grizzlewick
