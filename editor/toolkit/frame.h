// The editor's window: owns the draw surface, the views and the platform window.
//
// Repainting: idle() marks every visible dirty view's rectangle invalid, then repaints each
// invalid area (background colour, background bitmap, then every visible view that overlaps
// it, each clipped to the area and its own rectangle) and has the window show it. Nothing
// outside the invalid areas is touched.
//
// Mouse: a down event goes to the topmost visible, mouse-enabled view under the point
// (views added later lie on top). If it answers kMouseEventHandled, the gesture's moved events
// and its up event go to that view wherever the mouse is, until the up event (or until a moved
// event is answered with anything but kMouseEventHandled). Moved events outside a gesture go
// nowhere. The wheel goes to the view under the point.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/platform/platform_window.h"
#include "editor/toolkit/color.h"
#include "editor/toolkit/draw_context.h"
#include "editor/toolkit/draw_surface.h"
#include "editor/toolkit/view.h"

namespace grizzlewick {

class CBitmap;
class VSTGUIEditorInterface;

class CFrame : public CView, private platform::WindowClient {
public:
    // UI thread. `size`: the frame's place and size in the parent window; views use the frame's
    // own coordinates (origin at its top-left). `systemWindow`: the host's parent (HWND or X11
    // Window id). With WindowKind::automatic the frame opens a child window of the parent when
    // there is one on a reachable window system and draws offscreen otherwise.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor,
           platform::WindowKind kind = platform::WindowKind::automatic);
    ~CFrame() override;

    // UI thread. Remembers the new bitmap, forgets the old; drawn at the frame's origin.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    // Under the background bitmap (and where it is transparent). Initially opaque black.
    void setBackgroundColor(const CColor& color);

    // UI thread. The frame takes a reference of its own (false if null or already a child).
    bool addView(CView* view);
    // UI thread. The frame's reference is released when withForget is true.
    bool removeView(CView* view, bool withForget = true);
    void removeAll(bool withForget = true);
    std::int32_t getNbViews() const { return static_cast<std::int32_t>(views.size()); }
    CView* getView(std::int32_t index) const;
    bool isChild(const CView* view) const;
    // Topmost visible, mouse-enabled view whose rectangle holds the point.
    CView* getViewAt(const CPoint& where) const;
    CView* getMouseDownView() const { return mouseDownView; }

    // UI thread: the idle pass described above.
    void idle();
    // UI thread: the area is repainted at the next idle (or window expose).
    void invalidRect(const CRect& rect);
    void invalid() override;

    // The whole frame into any context (tests, screenshots).
    void draw(CDrawContext* context) override;

    // UI thread: from a control's beginEdit/endEdit to the editor and on to the host.
    void beginEdit(std::int32_t tag);
    void endEdit(std::int32_t tag);
    void doIdleStuff() override;
    VSTGUIEditorInterface* getEditor() const { return editor; }
    std::int32_t getKnobMode() const;

    // UI thread: mouse entry points, frame coordinates (the platform window calls these).
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

    // UI thread: delivers the window system's pending events (X11; nothing to do on Win32,
    // where the host's message loop delivers them).
    void pumpPlatformEvents();

    CDrawSurface& getSurface() { return surface; }
    const CDrawSurface& getSurface() const { return surface; }
    platform::Window* getPlatformWindow() const { return window.get(); }
    bool isNativeWindow() const { return window && window->isNative(); }
    // Our own child window (HWND or X11 Window), null when drawing offscreen.
    void* getSystemWindow() const { return window ? window->nativeHandle() : nullptr; }
    void* getParentWindow() const { return parentWindow; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

private:
    // WindowClient
    void platformMouse(const platform::MouseEvent& event) override;
    platform::PixelRect platformPaint() override;
    void platformWindowGone() override;

    void invalidPixels(platform::PixelRect area);
    void invalidateDirtyViews();
    // Repaints every invalid area into the surface; returns their union.
    platform::PixelRect paintInvalid();
    void paintArea(const platform::PixelRect& area);
    void endGesture();

    void* parentWindow;
    VSTGUIEditorInterface* editor;
    CDrawSurface surface;
    CDrawContext context;
    CBitmap* background = nullptr;
    CColor backgroundColor = kBlackCColor;
    std::vector<CView*> views;
    std::vector<platform::PixelRect> invalidAreas;
    CView* mouseDownView = nullptr;  // holds a reference during the gesture
    std::unique_ptr<platform::Window> window;
};

}  // namespace grizzlewick
