/*
 * Draws the shaper table as coloured steps and turns mouse drags into listener notifications. A
 * press is handled as a first move; a move stores the button state and the point before notifying,
 * because the listener reads both back from the control. Table entries the listener writes show at
 * the next draw.
 */
#include "editor/my_ckick_shaper.h"

#include <cstring>

#include "editor/toolkit/draw_context.h"

namespace grizzlewick {

namespace {
constexpr CColor kCurveRed(233, 0, 0, 255);
constexpr CColor kLeftStepBlue(0, 0, 255, 255);
constexpr CColor kRightStepGreen(0, 255, 0, 255);
}  // namespace

MyCKickShaper::MyCKickShaper(const CRect& rect, CControlListener* controlListener,
                             std::int32_t controlTag, CBitmap* bitmap)
    : CControl(rect, controlListener, controlTag, bitmap), lastPoint(0, 0) {
    for (int i = 0; i < kTableSize; ++i) setTableEntry(i, defaultTableEntry(i));
}

bool MyCKickShaper::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "MyCKickShaper") == 0) || CControl::isTypeOf(type);
}

// The atomic table makes the class uncopyable, so the copy is built afresh and filled entry by
// entry.
CView* MyCKickShaper::newCopy() const {
    auto* copy = new MyCKickShaper(size, listener, tag, nullptr);
    for (int i = 0; i < kTableSize; ++i) copy->setTableEntry(i, getTableEntry(i));
    copy->lastPoint = lastPoint;
    copy->leftStep = leftStep;
    copy->rightStep = rightStep;
    return copy;
}

void MyCKickShaper::draw(CDrawContext* context) {
    context->setDrawMode(kAliasing);
    context->setLineWidth(2);
    context->setFrameColor(kCurveRed);
    for (int i = 0; i < kTableSize; ++i) {
        // The left step wins when both marks fall on the same entry.
        const CColor& colour = i == leftStep ? kLeftStepBlue : i == rightStep ? kRightStepGreen : kCurveRed;
        context->setFrameColor(colour);
        // Larger entries lie lower: the default entry 0, 128, is at row 231 and entry 127, 1, at
        // row 104.
        const CCoord y = kOriginY + getTableEntry(i);
        context->moveTo(CPoint(kOriginX + i, y));
        context->lineTo(CPoint(kOriginX + i + 1, y));
    }
    setDirty(false);
}

CMouseEventResult MyCKickShaper::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (const auto ended = beginMouseGesture(buttons)) return *ended;
    // A click without movement thus still records its point and notifies.
    return onMouseMoved(where, buttons);
}

CMouseEventResult MyCKickShaper::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    lastButtons = buttons & kRecordedButtons;
    if (!(lastButtons & kLButton)) return kMouseEventHandled;
    // Outside the rectangle the last inside point stays and nobody is notified.
    if (where.x >= size.left && where.x <= size.right && where.y >= size.top &&
        where.y <= size.bottom) {
        lastPoint = where;
        if (listener) listener->valueChanged(this);
        setDirty(true);
    }
    // Lets the curve and the marked steps follow the drag while the button is held.
    doIdleStuff();
    return kMouseEventHandled;
}

CMouseEventResult MyCKickShaper::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    setValue(0.0f);
    if (listener) listener->valueChanged(this);
    return kMouseEventHandled;
}

}  // namespace grizzlewick
