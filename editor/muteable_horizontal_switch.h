// The filter-type selector: three clickable segments side by side over a vertical strip of
// four images (none, L, B, H lit). A click selects the segment under the mouse; a click on the
// segment already selected switches back to position 0 (filter off). Value = position / 3.
#pragma once

#include <cstdint>

#include "editor/toolkit/horizontal_switch.h"

namespace grizzlewick {

class CMuteableHorizontalSwitch : public CHorizontalSwitch {
public:
    // Clickable segments, the highest position a click selects and the divisor of the value.
    static constexpr int kSegments = 3;

    // UI thread. `subPixmaps` and `offset` are accepted for the toolkit's switch signature
    // and play no part; `heightOfOneImage` is the height of one image of the strip,
    // `maxPositions` the highest position that drawing scales the value by. Default value 0.
    CMuteableHorizontalSwitch(const CRect& size, CControlListener* listener, std::int32_t tag,
                              std::int32_t subPixmaps, CCoord heightOfOneImage,
                              std::int32_t maxPositions, CBitmap* background,
                              const CPoint& offset);
    ~CMuteableHorizontalSwitch() override = default;

    // UI thread, during a repaint: image trunc(maxPositions · value) of the strip.
    void draw(CDrawContext* context) override;
    // UI thread. Left button (any modifiers): select or mute, notify once, framed by
    // beginEdit/endEdit; the click is all (no moved or up events). Other buttons: not handled.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // UI thread: nothing to do (never tracked).
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    // The position 0 … 3 a click at frame x selects, before the comparison with the current
    // position. Left of the control (x < left) counts as its left edge: position 0.
    std::int32_t clickedPosition(CCoord x) const;

    CCoord getSegmentWidth() const { return segmentWidth; }
    std::int32_t getMaxPositions() const { return maxPositions; }
    CCoord getFrameHeight() const { return frameHeight; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CMuteableHorizontalSwitch(*this); }

private:
    CCoord segmentWidth = 0;  // the strip's width / 3, renewed at every click
    std::int32_t maxPositions;
    CCoord frameHeight;
};

}  // namespace grizzlewick
