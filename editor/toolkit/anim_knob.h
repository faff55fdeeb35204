// A knob drawn from a vertical strip of images, lowest value at the top.
//
// Image shown: k = floor(value · (n − 1) + ½), i.e. the nearest of the n images (0.5 → image
// 60 of 120), drawn from offset (offset.x, offset.y + k · heightOfOneImage) of the strip.
// Mouse (knob mode 0, circular): the angle of the mouse around the knob's centre sets the
// value. The knob's arc spans 270°: from 225° (down-left, value 0) clockwise over the top to
// −45° (down-right, value 1); in the 90° gap at the bottom the value stays at whichever end is
// nearer to the current value. The click itself already moves the value. With Shift the
// angle changes move the value a tenth as fast (relative). Ctrl + left click restores the
// default value; the wheel steps by the wheel increment. Other knob modes drag the same way.
#pragma once

#include "editor/toolkit/control.h"
#include "editor/toolkit/multi_bitmap_control.h"

namespace grizzlewick {

class CAnimKnob : public CControl, public IMultiBitmapControl {
public:
    static constexpr double kArcDegrees = 270.0;
    static constexpr double kStartDegrees = 225.0;

    CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag,
              std::int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
    // Image height = the rectangle's height, image count = strip height / image height.
    CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

    // The image index for the current value (0 … n − 1; 0 without images).
    std::int32_t imageIndex() const;
    // Degrees clockwise from the start of the arc for a point (0 … 360), or −1 at the centre.
    double arcPosition(const CPoint& where) const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CAnimKnob(*this); }

private:
    void track(const CPoint& where, const CButtonState& buttons);

    CPoint offset;
    double lastArc = -1;
};

}  // namespace grizzlewick
