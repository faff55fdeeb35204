// A view with a value in 0 … 1, a tag, a listener and an optional background image.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "editor/toolkit/control_listener.h"
#include "editor/toolkit/view.h"

namespace grizzlewick {

class CBitmap;

class CControl : public CView {
public:
    // Takes a reference of its own to the background, released by the destructor.
    CControl(const CRect& size, CControlListener* listener = nullptr, std::int32_t tag = 0,
             CBitmap* background = nullptr);
    CControl(const CControl& other);
    ~CControl() override;

    // Any thread (the editor passes host automation on): stores the value clamped to 0 … 1,
    // NaN as 0. Notifies nobody and draws nothing; never allocates or locks.
    virtual void setValue(float val);
    // Any thread.
    virtual float getValue() const { return value.load(std::memory_order_relaxed); }
    float getMin() const { return 0.0f; }
    float getMax() const { return 1.0f; }

    // What the default-value gesture (left button + Ctrl) restores.
    virtual void setDefaultValue(float val);
    float getDefaultValue() const { return defaultValue; }

    void setTag(std::int32_t newTag) { tag = newTag; }
    std::int32_t getTag() const { return tag; }
    void setListener(CControlListener* newListener) { listener = newListener; }
    CControlListener* getListener() const { return listener; }

    // UI thread. Remembers the new bitmap and forgets the old one.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // Value step of one wheel notch (a tenth of it with Shift).
    void setWheelInc(float inc) { wheelInc = inc; }
    float getWheelInc() const { return wheelInc; }

    // UI thread: tells the listener.
    virtual void valueChanged();
    // UI thread: a gesture starts or ends; the tag goes through the frame to the editor and on
    // to the host (audioMasterBeginEdit / audioMasterEndEdit), and the listener hears it.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    // UI thread. True exactly when the state is the left button with Ctrl and nothing else;
    // then the value becomes the default, and if the control counts as dirty the listener's
    // valueChanged is called. The caller frames it with beginEdit/endEdit.
    virtual bool checkDefaultValue(CButtonState buttons);

    // Dirty: setDirty(true) was called, or the value changed since the last setDirty(false),
    // which every draw ends with.
    void setDirty(bool state = true) override;
    bool isDirty() const override;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    // UI thread: the start of a left-button gesture that follows the mouse (the knob, the
    // slider, the editor's shaper curve): nothing for any other button (kMouseEventNotHandled);
    // for the default-value click (left + Ctrl) the value reset inside an edit of its own, and
    // no moved or up events. Otherwise the edit has begun and nothing is returned: the caller
    // takes the point, and its mouse-up ends the edit.
    std::optional<CMouseEventResult> beginMouseGesture(const CButtonState& buttons);
    // A wheel turn of `notches` with these buttons as one edit gesture: the value moves by
    // wheelInc a notch (a tenth of that with Shift), framed by beginEdit and endEdit.
    void editByWheel(float notches, const CButtonState& buttons);
    // Sets the value and reports it if it changed; true if it changed.
    bool changeValue(float newValue);
    // The value as the nearest of `count` evenly spaced steps, 0 … count - 1 (a knob's image,
    // a switch's position); 0 when there are fewer than two.
    std::int32_t nearestStep(std::int32_t count) const;

    CControlListener* listener;
    std::int32_t tag;
    std::atomic<float> value{0.0f};
    float defaultValue = 0.5f;
    float drawnValue = 0.0f;  // the value at the last setDirty(false)
    float wheelInc = 0.1f;
    CBitmap* background = nullptr;
    int editing = 0;
};

}  // namespace grizzlewick
