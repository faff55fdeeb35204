// Mouse buttons, modifier keys and the answers a view gives to a mouse event.
#pragma once

#include <cstdint>

#include "editor/platform/mouse_buttons.h"

namespace grizzlewick {

// The bits the window-system layer reports, under the toolkit's names.
enum CButton : std::int32_t {
    kLButton = platform::kLeftButton,
    kMButton = platform::kMiddleButton,
    kRButton = platform::kRightButton,
    kShift = platform::kShiftKey,
    kControl = platform::kControlKey,
    kAlt = platform::kAltKey,
    kDoubleClick = platform::kDoubleClick,
};

// A state is the bits above or'ed together. It converts to the plain integer, so
// `buttons & kLButton` and `buttons == (kLButton | kControl)` read as usual.
class CButtonState {
public:
    CButtonState(std::int32_t bits = 0) : state(bits) {}
    operator std::int32_t() const { return state; }

    std::int32_t getButtonState() const { return state & (kLButton | kMButton | kRButton); }
    std::int32_t getModifierState() const { return state & (kShift | kControl | kAlt); }
    bool isLeftButton() const { return (state & kLButton) != 0; }
    bool isRightButton() const { return (state & kRButton) != 0; }
    bool isDoubleClick() const { return (state & kDoubleClick) != 0; }

private:
    std::int32_t state;
};

enum CMouseEventResult {
    // This view takes the gesture: its moved and up events come here, also outside the view.
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
    // The down event was all: no moved or up events of this gesture are sent.
    kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
};

}  // namespace grizzlewick
