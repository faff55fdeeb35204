// Shared pieces of the toolkit tests: an effect on the recording host and an editor on top of
// it, a listener that records, and images of known pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/platform/platform_headless.h"
#include "editor/toolkit/toolkit.h"
#include "plugin/vst/audio_effect.h"
#include "tests/support/recording_host.h"

namespace grizzlewick::testing {

class FakeEffect : public vst::AudioEffectX {
public:
    FakeEffect() : vst::AudioEffectX(&RecordingHost::callback, 1, 9) {}
    void setParameter(vst::int32 index, float value) override {
        if (index >= 0 && index < 9) parameters[index] = value;
    }
    float getParameter(vst::int32 index) override {
        return index >= 0 && index < 9 ? parameters[index] : 0.0f;
    }
    float parameters[9] = {};
};

// An editor like the product's: a listener that sends every change to the host as automation.
class TestEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit TestEditor(vst::AudioEffect* effect) : AEffGUIEditor(effect) {
        rect.right = 100;
        rect.bottom = 80;
    }
    // Tests keep effect and editor on the stack: the editor leaves the effect before it goes.
    ~TestEditor() override {
        if (effect && effect->getEditor() == this) effect->setEditor(nullptr);
    }
    // A headless frame of that size, as open would build it.
    CFrame* openFrame(const CRect& size, void* parent = nullptr,
                      platform::WindowKind kind =
                          platform::WindowKind::headless) {
        AEffGUIEditor::open(parent);
        if (frame) frame->forget();
        frame = new CFrame(size, parent, this, kind);
        return frame;
    }
    void valueChanged(CControl* control) override {
        changes.push_back({control, control->getValue()});
        if (effect) effect->setParameterAutomated(control->getTag(), control->getValue());
    }
    void idle() override {
        ++idlePasses;
        AEffGUIEditor::idle();
    }
    platform::HeadlessWindow& window() {
        return *static_cast<platform::HeadlessWindow*>(frame->getPlatformWindow());
    }

    struct Change {
        CControl* control;
        float value;
    };
    std::vector<Change> changes;
    int idlePasses = 0;
};

// A bitmap whose destruction is counted.
class CountedBitmap : public CBitmap {
public:
    CountedBitmap(std::int32_t w, std::int32_t h, const std::uint8_t* rgba, int* deaths)
        : CBitmap(w, h, rgba), deaths(deaths) {}
    ~CountedBitmap() override { ++*deaths; }

private:
    int* deaths;
};

inline std::vector<std::uint8_t> solidPixels(int w, int h, CColor c) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.red;
        px[i + 1] = c.green;
        px[i + 2] = c.blue;
        px[i + 3] = c.alpha;
    }
    return px;
}

// The colours of the solid images of a slider on its frame, in the slider tests and checks.
constexpr CColor kBackground(30, 30, 30, 255);
constexpr CColor kTrack(0, 0, 200, 255);
constexpr CColor kHandle(200, 0, 0, 255);

inline CBitmap* solidBitmap(int w, int h, CColor c) {
    return new CBitmap(w, h, solidPixels(w, h, c).data());
}

// A vertical strip: row r of the image has red = r % 256, green = r / 256, blue = 77, so every
// drawn pixel tells which image row it came from.
inline CBitmap* rowCodedBitmap(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(y % 256);
            p[1] = static_cast<std::uint8_t>(y / 256);
            p[2] = 77;
            p[3] = 255;
        }
    return new CBitmap(w, h, px.data());
}

inline int codedRow(const CColor& c) { return c.blue == 77 ? c.red + 256 * c.green : -1; }

}  // namespace grizzlewick::testing
