/*
 * Keeps a stack of child views painted into one offscreen surface and routes mouse input to them.
 * Changes only collect rectangles in invalidAreas; a later idle() or platformPaint() takes that
 * list, repaints each rectangle through the shared context and reports their union. A handled
 * mouse down stores its view in mouseDownView, which then receives the moves and the up. View
 * callbacks can remove views or re-enter the frame, so the repaint and input paths hold references
 * across them with remember() and forget().
 */
#include "editor/toolkit/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/toolkit/bitmap.h"
#include "editor/toolkit/gui_editor.h"
#include "editor/toolkit/pixel_math.h"

namespace grizzlewick {

using platform::MouseAction;
using platform::MouseEvent;
using platform::PixelRect;
using toolkit::ceilToPixel;
using toolkit::floorToPixel;

namespace {
// More separate areas than this are merged into one: repainting a few extra pixels is
// cheaper than a long list.
constexpr std::size_t kMaxInvalidAreas = 8;
}  // namespace

CFrame::CFrame(const CRect& rect, void* systemWindow, VSTGUIEditorInterface* guiEditor,
               platform::WindowKind kind)
    : CView(rect), parentWindow(systemWindow), editor(guiEditor),
      surface(ceilToPixel(rect.width() - 1e-9), ceilToPixel(rect.height() - 1e-9)),
      context(surface) {
    invalid();
    const PixelRect place{floorToPixel(rect.left), floorToPixel(rect.top),
                          floorToPixel(rect.left) + surface.getWidth(),
                          floorToPixel(rect.top) + surface.getHeight()};
    // Created last because it receives the surface's pixels and this frame as its client; by now
    // the surface, the view list and the invalid list exist.
    window = platform::createWindow(kind, systemWindow, place, surface.pixels(), *this);
}

CFrame::~CFrame() {
    // No window events from here on, then the views go.
    window.reset();
    endGesture();
    removeAll(true);
    if (background) background->forget();
}

bool CFrame::isTypeOf(const char* type) const {
    return (type && std::strcmp(type, "CFrame") == 0) || CView::isTypeOf(type);
}

void CFrame::setBackground(CBitmap* bitmap) {
    if (holdInstead(background, bitmap)) invalid();
}

void CFrame::setBackgroundColor(const CColor& color) {
    backgroundColor = color;
    invalid();
}

bool CFrame::addView(CView* view) {
    if (!view || view == this || isChild(view)) return false;
    view->remember();
    views.push_back(view);
    view->attached(this);
    invalidRect(view->getViewSize());
    return true;
}

// The view leaves the list before removed() runs, so isChild() is already false for it there.
// forget() comes last because it may destroy the view, whose rectangle is still needed above. With
// withForget false, the frame's reference passes to the caller.
bool CFrame::removeView(CView* view, bool withForget) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end()) return false;
    views.erase(it);
    if (view == mouseDownView) endGesture();
    invalidRect(view->getViewSize());
    view->removed(this);
    if (withForget) view->forget();
    return true;
}

void CFrame::removeAll(bool withForget) {
    endGesture();
    std::vector<CView*> old;
    // The list is emptied before any callback, so a removed() that calls back into the frame finds
    // no children and cannot disturb this loop.
    old.swap(views);
    for (CView* view : old) {
        invalidRect(view->getViewSize());
        view->removed(this);
        if (withForget) view->forget();
    }
}

CView* CFrame::getView(std::int32_t index) const {
    if (index < 0 || index >= getNbViews()) return nullptr;
    return views[static_cast<std::size_t>(index)];
}

bool CFrame::isChild(const CView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

CView* CFrame::getViewAt(const CPoint& where) const {
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* view = *it;
        if (view->isVisible() && view->getMouseEnabled() && view->getViewSize().pointInside(where))
            return view;
    }
    return nullptr;
}

void CFrame::invalid() { invalidPixels(surface.bounds()); }

void CFrame::invalidRect(const CRect& rect) { invalidPixels(surface.pixelsTouched(rect)); }

// Adds an area while keeping the list short and its entries apart. Returning early on a containing
// entry loses nothing even after merges, since that entry then covers the merged areas too.
void CFrame::invalidPixels(PixelRect area) {
    area = area.intersect(surface.bounds());
    if (area.empty()) return;
    // Merge with every area it touches, until it touches none.
    for (std::size_t i = 0; i < invalidAreas.size();) {
        if (invalidAreas[i].contains(area)) return;
        if (invalidAreas[i].touches(area)) {
            area = area.unite(invalidAreas[i]);
            invalidAreas.erase(invalidAreas.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown area may now touch entries already passed, so the scan starts over.
            i = 0;
        } else {
            ++i;
        }
    }
    invalidAreas.push_back(area);
    // A ninth separate area collapses the list into one rectangle around all nine.
    if (invalidAreas.size() > kMaxInvalidAreas) {
        PixelRect all;
        for (const PixelRect& r : invalidAreas) all = all.unite(r);
        invalidAreas.assign(1, all);
    }
}

void CFrame::invalidateDirtyViews() {
    for (CView* view : views)
        if (view->isVisible() && view->isDirty()) invalidRect(view->getViewSize());
}

void CFrame::idle() {
    invalidateDirtyViews();
    const PixelRect painted = paintInvalid();
    // The union can include pixels that were not repainted: areas at (0, 0, 10, 10) and (90, 90,
    // 100, 100) show (0, 0, 100, 100). The surface still holds valid content in between.
    if (!painted.empty() && window) window->show(painted);
}

PixelRect CFrame::paintInvalid() {
    PixelRect painted;
    // A view's draw may invalidate again; those areas wait for the next pass.
    std::vector<PixelRect> areas;
    areas.swap(invalidAreas);
    for (const PixelRect& area : areas) {
        paintArea(area);
        painted = painted.unite(area);
    }
    return painted;
}

void CFrame::paintArea(const PixelRect& area) {
    context.resetState();
    context.setClipPixels(area);
    // An opaque background as large as the frame hides the fill: skip it.
    const bool covered = background && background->isOpaque() &&
                         background->getWidth() >= surface.getWidth() &&
                         background->getHeight() >= surface.getHeight();
    if (!covered) {
        context.setFillColor(backgroundColor);
        context.fillRect(CRect(area.left, area.top, area.right, area.bottom));
    }
    if (background) background->draw(&context, CRect(0, 0, surface.getWidth(), surface.getHeight()));
    // The views may release the frame's last other reference to one of them: hold each.
    std::vector<CView*> snapshot = views;
    for (CView* view : snapshot) view->remember();
    for (CView* view : snapshot) {
        // An earlier view's draw may have hidden or removed this one; the snapshot's reference
        // keeps the pointer usable for the test.
        if (!view->isVisible() || !isChild(view)) continue;
        // For an area of (0, 0, 50, 50) and a view at (40.5, 10, 80, 20), the touched pixels are
        // (40, 10, 80, 20) and the clip becomes (40, 10, 50, 20).
        const PixelRect clip = area.intersect(surface.pixelsTouched(view->getViewSize()));
        if (clip.empty()) continue;
        // Colours, line width and draw mode set by the previous view must not leak into this one.
        context.resetState();
        context.setClipPixels(clip);
        view->draw(&context);
    }
    for (CView* view : snapshot) view->forget();
    context.resetState();
}

// Paints everything regardless of invalidAreas and leaves that list alone, so a pending repaint of
// the frame's own surface still happens.
void CFrame::draw(CDrawContext* target) {
    if (!target) return;
    target->resetState();
    target->setFillColor(backgroundColor);
    target->fillRect(CRect(0, 0, surface.getWidth(), surface.getHeight()));
    if (background) background->draw(target, CRect(0, 0, surface.getWidth(), surface.getHeight()));
    for (CView* view : views) {
        if (!view->isVisible()) continue;
        target->resetState();
        target->setClipPixels(surface.pixelsTouched(view->getViewSize()));
        view->draw(target);
    }
    target->resetState();
}

void CFrame::beginEdit(std::int32_t tag) {
    if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(std::int32_t tag) {
    if (editor) editor->endEdit(tag);
}

void CFrame::doIdleStuff() {
    if (editor) editor->doIdleStuff();
}

std::int32_t CFrame::getKnobMode() const { return editor ? editor->getKnobMode() : 0; }

void CFrame::endGesture() {
    if (!mouseDownView) return;
    CView* view = mouseDownView;
    // Cleared before forget(), which may destroy the view; a repeated call then finds no gesture
    // and releases nothing twice.
    mouseDownView = nullptr;
    view->forget();
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // A further button during a gesture belongs to that gesture.
    if (mouseDownView) return kMouseEventHandled;
    CView* view = getViewAt(where);
    if (!view) return kMouseEventNotHandled;
    // Keeps the view alive if its own handler removes it from the frame. In that case isChild()
    // fails below and no gesture starts, though the handler's result is still returned.
    view->remember();
    CPoint point = where;
    const CMouseEventResult result = view->onMouseDown(point, buttons);
    if (result == kMouseEventHandled && isChild(view)) {
        mouseDownView = view;  // keeps the reference taken above
    } else {
        view->forget();
    }
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CView* view = mouseDownView;
    // A second reference, since the handler may remove the view and so end the gesture, dropping
    // the one held by mouseDownView.
    view->remember();
    CPoint point = where;
    const CMouseEventResult result = view->onMouseMoved(point, buttons);
    // The comparison leaves alone a gesture that the handler has already ended or replaced.
    if (result != kMouseEventHandled && mouseDownView == view) endGesture();
    view->forget();
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CView* view = mouseDownView;
    // If the handler removes its view, removeView() sees no gesture and does not release this
    // reference as well. The gesture is over whatever the handler answers.
    mouseDownView = nullptr;  // the reference now belongs to this call
    CPoint point = where;
    const CMouseEventResult result = view->onMouseUp(point, buttons);
    view->forget();
    return result;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    if (!std::isfinite(distance)) return false;
    // Looked up afresh each time, so even during a gesture the wheel goes to the view under the
    // point, not to mouseDownView.
    CView* view = getViewAt(where);
    if (!view) return false;
    view->remember();
    const bool used = view->onWheel(where, distance, buttons);
    view->forget();
    return used;
}

void CFrame::pumpPlatformEvents() {
    if (window) window->pump();
}

void CFrame::platformMouse(const MouseEvent& event) {
    if (!std::isfinite(event.x) || !std::isfinite(event.y)) return;
    CPoint where(event.x, event.y);
    const CButtonState buttons(event.buttons);
    // The event may close the editor and release this frame: it goes when the event is done.
    remember();
    switch (event.action) {
        case MouseAction::down:
            onMouseDown(where, buttons);
            break;
        case MouseAction::up:
            onMouseUp(where, buttons);
            break;
        case MouseAction::moved:
            onMouseMoved(where, buttons);
            break;
        case MouseAction::wheel:
            onWheel(where, event.wheel, buttons);
            break;
    }
    // May destroy the frame, so no member can be used after this.
    forget();
}

// Same repaint as idle(), but the painted union is returned to the calling window instead of being
// passed to show().
PixelRect CFrame::platformPaint() {
    invalidateDirtyViews();
    return paintInvalid();
}

void CFrame::platformWindowGone() {
    // The window system destroyed the window; a gesture in it can never end normally.
    endGesture();
}

}  // namespace grizzlewick
