/*
 * Turns mouse angles into a control value and that value into an offset within the image strip. A
 * press opens an edit through beginMouseGesture(), track() converts each point by way of
 * arcPosition() and changeValue(), and the release closes the edit. lastArc carries the previous
 * angle between events for the Shift mode.
 */
#include "editor/toolkit/anim_knob.h"

#include <cmath>
#include <cstring>

#include "editor/toolkit/bitmap.h"

namespace grizzlewick {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     std::int32_t images, CCoord imageHeight, CBitmap* backgroundBitmap,
                     const CPoint& offsetPoint)
    : CControl(rect, controlListener, controlTag, backgroundBitmap), offset(offsetPoint) {
    subPixmaps = images;
    heightOfOneImage = imageHeight;
}

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                     CBitmap* backgroundBitmap, const CPoint& offsetPoint)
    : CControl(rect, controlListener, controlTag, backgroundBitmap), offset(offsetPoint) {
    heightOfOneImage = rect.height();
    // The height test avoids dividing by zero, and the cap keeps the quotient within int32 range.
    // A strip 6000 high with images 50 high gives 120.
    if (backgroundBitmap && heightOfOneImage > 0)
        subPixmaps = static_cast<std::int32_t>(
            std::min(backgroundBitmap->getHeight() / heightOfOneImage, 1.0e6));
}

bool CAnimKnob::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "CAnimKnob") == 0) || CControl::isTypeOf(type);
}

std::int32_t CAnimKnob::imageIndex() const { return nearestStep(subPixmaps); }

void CAnimKnob::draw(CDrawContext* context) {
    if (background) {
        const CPoint where(offset.x, offset.y + imageIndex() * heightOfOneImage);
        background->draw(context, size, where);
    }
    // Also records the current value as the drawn one, so isDirty() stays false until the value
    // changes again.
    setDirty(false);
}

double CAnimKnob::arcPosition(const CPoint& where) const {
    const CPoint centre = size.getCenter();
    const double dx = where.x - centre.x;
    const double dy = centre.y - where.y;  // up is positive
    // The angle is undefined at the centre; -1 makes track() ignore the point.
    if (std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9) return -1;
    const double degrees = std::atan2(dy, dx) * 180.0 / kPi;
    // Adding 720 keeps the fmod argument positive. Straight up is 90 degrees, giving 135, half of
    // the arc; down-left is -135, giving 1080 and so 0.
    return std::fmod(kStartDegrees - degrees + 720.0, 360.0);
}

void CAnimKnob::track(const CPoint& where, const CButtonState& buttons) {
    const double arc = arcPosition(where);
    if (arc < 0) return;
    float target;
    if (buttons & kShift) {
        // Relative: a tenth of the angle moved since the last event, the short way round.
        double step = arc - (lastArc < 0 ? arc : lastArc);
        // Crossing the wrap point from 350 to 10 gives -340, which becomes 20, not a jump
        // backwards.
        if (step > 180) step -= 360;
        if (step < -180) step += 360;
        target = static_cast<float>(getValue() + step / kArcDegrees * 0.1);
    } else if (arc <= kArcDegrees) {
        target = static_cast<float>(arc / kArcDegrees);
    } else {
        target = getValue() >= 0.5f ? 1.0f : 0.0f;
    }
    // Stored in both modes, so pressing Shift during a drag continues from the latest angle.
    lastArc = arc;
    changeValue(target);
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (const auto ended = beginMouseGesture(buttons)) return *ended;
    // Forgets the previous gesture's angle; otherwise a Shift click would move the value by the
    // difference between the two.
    lastArc = -1;
    track(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (buttons.isLeftButton()) track(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint&, const CButtonState&) {
    endEdit();
    return kMouseEventHandled;
}

bool CAnimKnob::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
    editByWheel(distance, buttons);
    return true;
}

}  // namespace grizzlewick
