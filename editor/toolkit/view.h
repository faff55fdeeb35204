// A rectangle of a frame that draws itself and may take mouse events.
//
// All rectangles and points are frame coordinates: the toolkit has no nested containers, so
// a view draws at its own rectangle's position in the frame.
#pragma once

#include <cstdint>

#include "editor/toolkit/base_object.h"
#include "editor/toolkit/geometry.h"
#include "editor/toolkit/mouse.h"

namespace grizzlewick {

class CDrawContext;
class CFrame;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    // A copy has the same rectangle and flags and belongs to no frame.
    CView(const CView& other);
    ~CView() override = default;

    // UI thread, during a repaint: the context is clipped to the area being repainted within
    // this view's rectangle. The base draws nothing.
    virtual void draw(CDrawContext* context);

    // UI thread. `where` in frame coordinates. See CMouseEventResult for the gesture rules.
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    // UI thread. Distance in wheel notches, positive away from the user. True if used.
    virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);

    // UI thread. A dirty view is repainted by the frame's next idle.
    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    // UI thread: have the whole rectangle repainted at the frame's next idle.
    virtual void invalid();

    const CRect& getViewSize() const { return size; }
    // UI thread. Repaints the old and the new place.
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }

    CFrame* getFrame() const { return frame; }
    bool isAttached() const { return frame != nullptr; }
    // UI thread, while tracking the mouse: lets the editor run its idle pass and the
    // repaints now, and the host breathe (see AEffGUIEditor::doIdleStuff).
    virtual void doIdleStuff();

    // True for "CView"; each class adds its own name.
    virtual bool isTypeOf(const char* type) const;
    // A new view like this one (one reference, owned by the caller); null if not copyable.
    virtual CView* newCopy() const;

    // Called by the frame that adds or removes the view.
    virtual void attached(CFrame* parent) { frame = parent; }
    virtual void removed(CFrame*) { frame = nullptr; }

protected:
    CRect size;
    CFrame* frame = nullptr;
    bool dirty = false;
    bool visible = true;
    bool mouseEnabled = true;
};

}  // namespace grizzlewick
