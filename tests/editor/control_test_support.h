// A bare frame for one control: an editor interface that records edits and idle requests,
// a listener that records notifications with the control's state at that moment.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/platform/platform_headless.h"
#include "editor/toolkit/toolkit.h"

namespace grizzlewick::testing {

// The shaper curve's colours as the tests expect them: the curve, and the steps the left and
// the right channel used last.
constexpr CColor kRed(233, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

class RecordingEditor : public VSTGUIEditorInterface {
public:
    void doIdleStuff() override { ++idleStuff; }
    void beginEdit(std::int32_t index) override { edits.push_back({'b', index}); }
    void endEdit(std::int32_t index) override { edits.push_back({'e', index}); }
    struct Edit {
        char what;  // 'b' begin, 'e' end, 'v' the listener heard a change
        std::int32_t tag;
        bool operator==(const Edit& o) const { return what == o.what && tag == o.tag; }
    };
    int idleStuff = 0;
    std::vector<Edit> edits;
};

// Notifications go into the editor's edit list too, so their order against begin/end shows.
class RecordingListener : public CControlListener {
public:
    explicit RecordingListener(RecordingEditor& editor) : editor(editor) {}
    void valueChanged(CControl* control) override {
        values.push_back(control->getValue());
        editor.edits.push_back({'v', control->getTag()});
    }
    RecordingEditor& editor;
    std::vector<float> values;
};

// A 277 × 340 offscreen frame on a black background holding `control` (which it takes over).
class SingleControlFrame {
public:
    explicit SingleControlFrame(CControl* control)
        : listener(editor),
          frame(new CFrame(CRect(0, 0, 277, 340), nullptr, &editor, platform::WindowKind::headless)) {
        control->setListener(&listener);
        frame->addView(control);
        control->forget();
    }
    ~SingleControlFrame() { frame->forget(); }
    SingleControlFrame(const SingleControlFrame&) = delete;
    SingleControlFrame& operator=(const SingleControlFrame&) = delete;

    // Repaints everything.
    void repaint() {
        frame->invalid();
        frame->idle();
    }
    CColor pixel(int x, int y) const { return frame->getSurface().getPixel(x, y); }

    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame;
};

}  // namespace grizzlewick::testing
