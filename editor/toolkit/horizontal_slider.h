// A slider: a handle image moving over a background image.
//
// Geometry: the handle travels handleRange − handle width pixels (206 for a 234 range and a
// 28-pixel handle), its left edge at left + handleOffset.x + value · travel (kLeft: value 0 at
// the left end; kRight: mirrored), its top at top + handleOffset.y.
// Mouse: a left click on the handle (anywhere, with free click: then the handle's centre jumps
// under the mouse) starts a drag that moves the value with the mouse, a tenth as fast while
// Shift is held; Ctrl + left click restores the default value; the wheel steps by the wheel
// increment (a tenth with Shift). Every gesture is framed by beginEdit/endEdit, and every
// change of the value is reported to the listener.
#pragma once

#include "editor/toolkit/control.h"

namespace grizzlewick {

enum CSliderStyle : std::int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 3,
    kRight = 1 << 4,
};

class CHorizontalSlider : public CControl {
public:
    // Remembers both bitmaps (either may be null).
    CHorizontalSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
                      const CPoint& handleOffset, std::int32_t handleRange, CBitmap* handle,
                      CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      std::int32_t style = kLeft);
    CHorizontalSlider(const CHorizontalSlider& other);
    ~CHorizontalSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

    void setFreeClick(bool state) { freeClick = state; }
    bool getFreeClick() const { return freeClick; }
    // UI thread. Remembers the new handle, forgets the old.
    void setHandle(CBitmap* bitmap);
    CBitmap* getHandle() const { return handle; }
    std::int32_t getStyle() const { return style; }
    // Pixels the handle's left edge travels from value 0 to value 1.
    CCoord getTravel() const;
    // Where the handle is drawn for the current value.
    CRect getHandleRect() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CHorizontalSlider(*this); }

private:
    CCoord handleWidth() const;
    // The value that puts the handle's centre at x (not clamped).
    float valueAtCentre(CCoord x) const;
    void anchor(const CPoint& where, const CButtonState& buttons);

    CPoint handleOffset;
    std::int32_t handleRange;
    CBitmap* handle;
    CPoint offset;
    std::int32_t style;
    bool freeClick = false;
    // The drag: value and mouse x when it started or when Shift last changed.
    float anchorValue = 0;
    CCoord anchorX = 0;
    bool anchorFine = false;
};

}  // namespace grizzlewick
