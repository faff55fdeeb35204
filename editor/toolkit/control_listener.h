// Who hears a control's changes: the editor.
#pragma once

namespace grizzlewick {

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    // UI thread: the user changed the control (its value, or for drawing controls its state).
    virtual void valueChanged(CControl* control) = 0;
    // UI thread: a gesture on the control starts or ends. Nothing by default.
    virtual void controlBeginEdit(CControl* control) { (void)control; }
    virtual void controlEndEdit(CControl* control) { (void)control; }
};

}  // namespace grizzlewick
