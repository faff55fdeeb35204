/*
 * Keeps a control's value within 0 to 1 and reports user changes. Gestures call beginEdit(), then
 * changeValue(), then endEdit(), while a plain setValue() notifies nobody. Redrawing is driven by
 * comparing the value with the one last drawn, so setValue() needs no dirty flag.
 */
#include "editor/toolkit/control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/toolkit/bitmap.h"
#include "editor/toolkit/frame.h"

namespace grizzlewick {

namespace {
float clampUnit(float v) {
    // The negated test is true for NaN, which a plain v <= 0 would let through.
    if (!(v > 0.0f)) return 0.0f;  // also NaN
    return v < 1.0f ? v : 1.0f;
}
}  // namespace

CControl::CControl(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                   CBitmap* bitmap)
    : CView(rect), listener(controlListener), tag(controlTag), background(bitmap) {
    if (background) background->remember();
}

// The edit count is not copied: a copy made during a gesture starts outside any edit.
CControl::CControl(const CControl& other)
    : CView(other), listener(other.listener), tag(other.tag), value(other.getValue()),
      defaultValue(other.defaultValue), drawnValue(other.drawnValue), wheelInc(other.wheelInc),
      background(other.background) {
    if (background) background->remember();
}

CControl::~CControl() {
    if (background) background->forget();
}

void CControl::setValue(float val) { value.store(clampUnit(val), std::memory_order_relaxed); }

void CControl::setDefaultValue(float val) { defaultValue = clampUnit(val); }

std::int32_t CControl::nearestStep(std::int32_t count) const {
    if (count <= 1) return 0;
    // With 3 steps, a value of 0.3 gives floor(0.6 + 0.5) = 1.
    const double k = std::floor(static_cast<double>(getValue()) * (count - 1) + 0.5);
    return static_cast<std::int32_t>(std::min<double>(std::max(k, 0.0), count - 1));
}

void CControl::setBackground(CBitmap* bitmap) {
    if (holdInstead(background, bitmap)) setDirty(true);
}

void CControl::valueChanged() {
    if (listener) listener->valueChanged(this);
}

void CControl::beginEdit() {
    ++editing;
    if (listener) listener->controlBeginEdit(this);
    if (frame) frame->beginEdit(tag);
}

void CControl::endEdit() {
    // Reverses the order of beginEdit(): the frame hears the end before the listener. isEditing()
    // is still true during both calls.
    if (frame) frame->endEdit(tag);
    if (listener) listener->controlEndEdit(this);
    if (editing > 0) --editing;
}

bool CControl::checkDefaultValue(CButtonState buttons) {
    if (buttons != (kLButton | kControl)) return false;
    setValue(defaultValue);
    // A control already drawn at its default is not dirty, so the listener hears nothing.
    if (isDirty()) valueChanged();
    return true;
}

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    if (!state) drawnValue = getValue();
}

bool CControl::isDirty() const { return CView::isDirty() || getValue() != drawnValue; }

bool CControl::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "CControl") == 0) || CView::isTypeOf(type);
}

CView* CControl::newCopy() const { return new CControl(*this); }

std::optional<CMouseEventResult> CControl::beginMouseGesture(const CButtonState& buttons) {
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    if (!checkDefaultValue(buttons)) return std::nullopt;
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CControl::editByWheel(float notches, const CButtonState& buttons) {
    const float step = notches * wheelInc;
    beginEdit();
    changeValue(getValue() + ((buttons & kShift) ? step * 0.1f : step));
    endEdit();
}

bool CControl::changeValue(float newValue) {
    const float before = getValue();
    setValue(newValue);
    // Compares after clamping, so turning the wheel up at 1.0 reports no change.
    if (getValue() == before) return false;
    valueChanged();
    return true;
}

}  // namespace grizzlewick
