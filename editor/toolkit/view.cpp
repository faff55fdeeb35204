/*
 * Holds a view's rectangle and flags, with defaults that draw nothing and decline mouse and wheel
 * events. Repaint and idle requests go to the frame; without one they do nothing.
 */
#include "editor/toolkit/view.h"

#include <cstring>

#include "editor/toolkit/frame.h"

namespace grizzlewick {

CView::CView(const CRect& rect) : size(rect) {}

CView::CView(const CView& other)
    : CBaseObject(other), size(other.size), dirty(other.dirty), visible(other.visible),
      mouseEnabled(other.mouseEnabled) {}

void CView::draw(CDrawContext*) {}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventNotHandled; }
bool CView::onWheel(const CPoint&, const float&, const CButtonState&) { return false; }

void CView::invalid() {
    if (frame) frame->invalidRect(size);
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // invalid uses the current rectangle, so the old place must be reported before size is
    // overwritten.
    if (invalidate) invalid();
    size = rect;
    if (invalidate) invalid();
}

void CView::setVisible(bool state) {
    if (visible == state) return;
    visible = state;
    // Needed when hiding too, so that the area the view covered is drawn again.
    invalid();
}

void CView::doIdleStuff() {
    if (frame) frame->doIdleStuff();
}

bool CView::isTypeOf(const char* type) const { return type && std::strcmp(type, "CView") == 0; }

// A derived class that does not override this would be copied as a plain CView.
CView* CView::newCopy() const { return new CView(*this); }

}  // namespace grizzlewick
