// The shaper curve control: draws its mirror of the 128-entry shaper table as 128 one-pixel
// steps, marks the two steps the audio used last (left blue, right green) and turns a drag with
// the left button into notifications that carry the mouse point and the button state. The
// control never edits its table itself: the listener (the editor) maps each recorded point to
// an entry and writes it back through setTableEntry.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "dsp/shaper_table.h"
#include "editor/toolkit/control.h"

namespace grizzlewick {

class MyCKickShaper : public CControl {
public:
    // The curve's origin in frame coordinates: entry i is drawn in column 70 + i at row
    // 103 + entry. A constant of the control, not read from its rectangle; the editor places
    // the control there and maps mouse points to entries from it.
    static constexpr CCoord kOriginX = 70;
    static constexpr CCoord kOriginY = 103;
    // Only these bits of a mouse state are recorded: every button and modifier, without bit
    // 0x001 and the double-click flag 0x400.
    static constexpr std::int32_t kRecordedButtons = 0x3FE;

    // UI thread. The background, if any, goes to CControl but is never drawn. The table starts
    // as the default staircase 128 − i.
    MyCKickShaper(const CRect& size, CControlListener* listener, std::int32_t tag,
                  CBitmap* background);
    ~MyCKickShaper() override = default;

    bool isTypeOf(const char* type) const override;
    // UI thread: a new control (one reference, the caller's) with the same rectangle,
    // listener, tag, table, last point and marked steps.
    CView* newCopy() const override;

    // UI thread, during a repaint: the 128 segments, then not dirty.
    void draw(CDrawContext* context) override;
    // UI thread. Left button: a gesture (beginEdit … endEdit) unless it is the default-value
    // click (left + Ctrl); any other button: not handled.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // UI thread: ends the gesture, value 0, and notifies once more with the last recorded
    // point and state.
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    // UI thread: records the state; with the left button and the point inside the rectangle
    // (edges included) also the point, then notifies. Always lets the editor idle.
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    // Any thread (the editor refreshes from the thread that loads a state); never blocks.
    // The index must be 0 … 127: not checked. No redraw is requested.
    void setTableEntry(std::int32_t index, std::int32_t value) {
        table[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    }
    // Any thread; never blocks. Index 0 … 127, not checked.
    std::int32_t getTableEntry(std::int32_t index) const {
        return table[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }

    // Read by the editor on the UI thread: the latest point inside the control of a moved
    // event with the left button held, and the latest moved event's masked state.
    CPoint lastPoint;
    std::int32_t lastButtons = 0;  // no button recorded yet
    // Written by the editor's idle pass (UI thread): the steps the audio used last; −1 marks
    // no step.
    std::int32_t leftStep = -1;
    std::int32_t rightStep = -1;

private:
    // Each entry is one 32-bit value written and read whole: a refresh on another thread may
    // write while the UI thread draws.
    std::array<std::atomic<std::int32_t>, kTableSize> table;
};

}  // namespace grizzlewick
