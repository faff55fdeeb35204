#include "editor/ad_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "dsp/numeric.h"
#include "editor/muteable_horizontal_switch.h"
#include "editor/my_ckick_shaper.h"
#include "plugin/parameters.h"
#include "plugin/zorblin.h"

namespace grizzlewick {
namespace {

// The exact button states the shaper edit tells apart.
constexpr std::int32_t kResetGesture = kLButton | kAlt;     // 0x42: whole table to 128 − i
constexpr std::int32_t kDefaultGesture = kLButton | kShift;  // 0x12: entry back to 128 − i

constexpr double kSliderDefault = 0.5;
constexpr double kWetDryDefault = 1.0;
constexpr double kKnobDefault = 0.5;
constexpr std::int32_t kKnobImages = 120;
constexpr std::int32_t kFilterTypeImages = 4;
constexpr std::int32_t kFilterTypePositions = 3;

// Editor rectangle fields are 16-bit: sizes beyond that range saturate.
vst::int16 toRectField(double v) {
    const std::int32_t i = truncToInt32(v);
    return static_cast<vst::int16>(std::clamp<std::int32_t>(i, std::numeric_limits<vst::int16>::min(),
                                                           std::numeric_limits<vst::int16>::max()));
}

// Whole number in 0 … 127 from a truncated coordinate difference (NaN gives 0).
std::int32_t clampToEntry(double v) {
    if (!(v > 0)) return 0;
    return v < MyCKickShaper::kEntries - 1 ? static_cast<std::int32_t>(v) : MyCKickShaper::kEntries - 1;
}

// Counts a setParameter call as under way for its whole duration.
class InFlight {
public:
    explicit InFlight(std::atomic<int>& counter) : counter(counter) { counter.fetch_add(1); }
    ~InFlight() { counter.fetch_sub(1); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::atomic<int>& counter;
};

}  // namespace

ADEditor::ADEditor(vst::AudioEffect* effectToEdit)
    : AEffGUIEditor(effectToEdit), zorblin(dynamic_cast<Zorblin*>(effectToEdit)) {
    frame = nullptr;
    backgroundBitmap = new CBitmap(kImageLoadOrder[0]);
    sliderTrackBitmap = new CBitmap(kImageLoadOrder[1]);
    sliderHandleBitmap = new CBitmap(kImageLoadOrder[2]);
    shaperSwitchBitmap = new CBitmap(kImageLoadOrder[3]);
    knobBitmap = new CBitmap(kImageLoadOrder[4]);
    filterTypeBitmap = new CBitmap(kImageLoadOrder[5]);

    rect.top = 0;
    rect.left = 0;
    rect.right = toRectField(backgroundBitmap->getWidth());
    rect.bottom = toRectField(backgroundBitmap->getHeight());

    // Runs until destruction; open and close change only its period.
    idleTimer = new CVSTGUITimer(static_cast<CBaseObject*>(this), kNeverOpenedPeriodMs);
    idleTimer->start();
}

ADEditor::~ADEditor() {
    CBitmap** bitmaps[] = {&backgroundBitmap, &sliderTrackBitmap, &sliderHandleBitmap,
                           &shaperSwitchBitmap, &knobBitmap, &filterTypeBitmap};
    for (CBitmap** bitmap : bitmaps) {
        if (*bitmap) (*bitmap)->forget();
        *bitmap = nullptr;
    }
    if (idleTimer) idleTimer->forget();  // the last reference: stops it
    idleTimer = nullptr;
    // The frame last: its controls hold the images' other references.
    if (frame) retireFrame();
    releaseRetiredFrames(true);
}

bool ADEditor::open(void* ptr) {
    // A second open without a close replaces the frame, as a close and an open would.
    if (frame) retireFrame();
    if (!insideMouseHandling()) releaseRetiredFrames(true);

    AEffGUIEditor::open(ptr);

    const CCoord width = backgroundBitmap->getWidth();
    const CCoord height = backgroundBitmap->getHeight();
    frame = new CFrame(CRect(0, 0, width, height), ptr, this);
    frame->setBackground(backgroundBitmap);

    const CCoord trackWidth = sliderTrackBitmap->getWidth();
    const CCoord trackHeight = sliderTrackBitmap->getHeight();
    // The handle travels the track's width, less its own (the toolkit subtracts it).
    const auto handleRange = static_cast<std::int32_t>(truncToInt32(trackWidth));
    auto makeSlider = [&](CCoord left, CCoord top, std::int32_t tag, double defaultValue) {
        auto* slider = new CHorizontalSlider(CRect(left, top, left + trackWidth, top + trackHeight), this, tag,
                                             CPoint(0, 0), handleRange, sliderHandleBitmap, sliderTrackBitmap,
                                             CPoint(0, 0), kLeft);
        slider->setFreeClick(true);
        slider->setDefaultValue(static_cast<float>(defaultValue));
        slider->setValue(effect->getParameter(tag));
        frame->addView(slider);
        return slider;
    };
    preGainSlider = makeSlider(25, 18, kPreGain, kSliderDefault);
    prePanSlider = makeSlider(25, 48, kPrePan, kSliderDefault);
    postGainSlider = makeSlider(25, 78, kPostGain, kSliderDefault);
    wetDrySlider = makeSlider(25, 280, kWetDry, kWetDryDefault);

    const CCoord knobWidth = knobBitmap->getWidth();
    const CCoord knobFrameHeight = knobBitmap->getHeight() / kKnobImages;
    auto makeKnob = [&](CCoord left, CCoord top, std::int32_t tag) {
        auto* knob = new CAnimKnob(CRect(left, top, left + knobWidth, top + knobFrameHeight), this, tag,
                                   kKnobImages, knobFrameHeight, knobBitmap, CPoint(0, 0));
        knob->setValue(effect->getParameter(tag));
        knob->setDefaultValue(static_cast<float>(kKnobDefault));
        frame->addView(knob);
        return knob;
    };
    preCutoffKnob = makeKnob(16, 173, kPreCutoff);
    postCutoffKnob = makeKnob(230, 173, kPostCutoff);

    const CCoord switchWidth = filterTypeBitmap->getWidth();
    const CCoord switchFrameHeight = filterTypeBitmap->getHeight() * 0.25;
    auto makeSwitch = [&](CCoord left, CCoord top, std::int32_t tag) {
        auto* control = new CMuteableHorizontalSwitch(
            CRect(left, top, left + switchWidth, top + switchFrameHeight), this, tag, kFilterTypeImages,
            switchFrameHeight, kFilterTypePositions, filterTypeBitmap, CPoint(0, 0));
        control->setValue(effect->getParameter(tag));
        control->setDefaultValue(0.0f);
        frame->addView(control);
        return control;
    };
    preFilterTypeSwitch = makeSwitch(6, 153, kPreFilterType);
    postFilterTypeSwitch = makeSwitch(222, 153, kPostFilterType);

    // Half the image's height: the upper half shows off, the lower half on.
    const CCoord buttonLeft = 88, buttonTop = 242;
    shaperSwitchButton = new COnOffButton(CRect(buttonLeft, buttonTop, buttonLeft + shaperSwitchBitmap->getWidth(),
                                                buttonTop + shaperSwitchBitmap->getHeight() / 2),
                                          this, kShaperSw, shaperSwitchBitmap, 0);
    shaperSwitchButton->setValue(effect->getParameter(kShaperSw));
    shaperSwitchButton->setDefaultValue(1.0f);
    frame->addView(shaperSwitchButton);

    shaperControl = new MyCKickShaper(CRect(kShaperLeft, kShaperTop, kShaperLeft + MyCKickShaper::kEntries,
                                            kShaperTop + MyCKickShaper::kEntries),
                                      this, kShaperTag, nullptr);
    frame->addView(shaperControl);

    // The views belong to the frame now: drop the creating references.
    CView* created[] = {preGainSlider,      prePanSlider,         postGainSlider,      wetDrySlider,
                        preCutoffKnob,      postCutoffKnob,       preFilterTypeSwitch, postFilterTypeSwitch,
                        shaperSwitchButton, shaperControl};
    for (CView* view : created) view->forget();

    loadTableIntoShaper();

    editorOpen.store(true);
    idleTimer->setFireTime(kOpenPeriodMs);
    return true;
}

void ADEditor::close() {
    idleTimer->setFireTime(kClosedPeriodMs);
    retireFrame();
    vst::AEffEditor::close();
}

void ADEditor::idle() {
    if (!insideMouseHandling() && !retiredFrames.empty()) releaseRetiredFrames(false);
    if (!frame || !editorOpen.load()) return;
    AEffGUIEditor::idle();
    if (shaperControl) {
        if (zorblin) {
            shaperControl->leftStep = zorblin->shaperStepL;
            shaperControl->rightStep = zorblin->shaperStepR;
        }
        shaperControl->setDirty(true);
    }
}

CMessageResult ADEditor::notify(CBaseObject*, const char* message) {
    if (message != CVSTGUITimer::kMsgTimer) return kMessageUnknown;
    idle();
    return kMessageNotified;
}

CControl* ADEditor::controlOf(vst::int32 index) const {
    switch (index) {
        case kPreGain: return preGainSlider;
        case kPrePan: return prePanSlider;
        case kPostGain: return postGainSlider;
        case kShaperSw: return shaperSwitchButton;
        case kWetDry: return wetDrySlider;
        case kPreFilterType: return preFilterTypeSwitch;
        case kPreCutoff: return preCutoffKnob;
        case kPostFilterType: return postFilterTypeSwitch;
        case kPostCutoff: return postCutoffKnob;
        default: return nullptr;
    }
}

void ADEditor::valueChanged(CControl* control) {
    if (!editorOpen.load() || !control) return;
    ++valueChangedDepth;
    const std::int32_t tag = control->getTag();
    if (tag >= kPreGain && tag <= kPostCutoff) {
        // Sets the parameter and reports it to the host as automation; the effect passes the
        // value back to setParameter, where the control already holds it.
        effect->setParameterAutomated(tag, control->getValue());
        control->setDirty(true);
    } else if (tag == kShaperTag && shaperControl) {
        editShaperTable();
    }
    --valueChangedDepth;
}

void ADEditor::editShaperTable() {
    const std::int32_t buttons = shaperControl->lastButtons;
    // No gesture recorded yet (a left + Ctrl click before any drag notifies through the
    // default-value check): nothing to edit.
    if (!(buttons & kLButton)) return;
    if (buttons == kResetGesture) {
        for (std::int32_t i = 0; i < MyCKickShaper::kEntries; ++i) {
            sendTableEntry(i, MyCKickShaper::kEntries - i);
            shaperControl->setTableEntry(i, MyCKickShaper::kEntries - i);
        }
        shaperControl->setDirty(true);
        return;
    }
    const CPoint where = shaperControl->lastPoint;
    // Truncated toward zero, kept in double until clamped: defined for any point.
    const double column = std::trunc(where.x - kShaperLeft);
    double row = std::trunc(where.y - kShaperTop);
    if (buttons == kDefaultGesture) row = MyCKickShaper::kEntries - column;
    const std::int32_t index = clampToEntry(column);
    const std::int32_t value = clampToEntry(row);
    shaperControl->setTableEntry(index, value);
    shaperControl->setDirty(true);
    sendTableEntry(index, value);
}

void ADEditor::sendTableEntry(std::int32_t index, std::int32_t value) {
    // The effect hands both calls back to setParameter (indices 10 and 11), which takes no
    // lock: no deadlock.
    std::lock_guard<std::mutex> hold(tablePairLock);
    effect->setParameter(kTableIndex, static_cast<float>(index));
    effect->setParameter(kTableValue, static_cast<float>(value));
}

void ADEditor::loadTableIntoShaper() {
    if (!shaperControl) return;
    std::lock_guard<std::mutex> hold(tablePairLock);
    for (std::int32_t i = 0; i < MyCKickShaper::kEntries; ++i) {
        effect->setParameter(kTableIndex, static_cast<float>(i));
        shaperControl->setTableEntry(i, truncToInt32(effect->getParameter(kTableValue)));
    }
}

void ADEditor::setParameter(vst::int32 index, float value) {
    // Closed: return without announcing, so that a stream of calls never keeps a close waiting.
    if (!editorOpen.load()) return;
    const InFlight counted(parameterCallsInFlight);
    if (!editorOpen.load()) return;  // closed meanwhile: the close may not wait for this call
    if (index >= kPreGain && index <= kPostCutoff) {
        if (CControl* control = controlOf(index)) control->setValue(value);
    } else if (index == kEditorRefresh) {
        for (vst::int32 i : {kPreGain, kPrePan, kPostGain, kShaperSw, kWetDry})
            if (CControl* control = controlOf(i)) control->setValue(effect->getParameter(i));
        loadTableIntoShaper();
        for (vst::int32 i : {kPreCutoff, kPostCutoff, kPreFilterType, kPostFilterType})
            if (CControl* control = controlOf(i)) control->setValue(effect->getParameter(i));
    }
}

bool ADEditor::insideMouseHandling() const { return isInIdleStuff() || valueChangedDepth > 0; }

void ADEditor::forgetControls() {
    preGainSlider = nullptr;
    prePanSlider = nullptr;
    shaperSwitchButton = nullptr;
    postGainSlider = nullptr;
    wetDrySlider = nullptr;
    preCutoffKnob = nullptr;
    postCutoffKnob = nullptr;
    preFilterTypeSwitch = nullptr;
    postFilterTypeSwitch = nullptr;
    shaperControl = nullptr;
}

void ADEditor::retireFrame() {
    editorOpen.store(false);
    // A setParameter that saw the editor open may still be moving a control on another
    // thread: those calls are a few stores long (a refresh: 128 table pairs).
    while (parameterCallsInFlight.load() != 0) std::this_thread::yield();
    forgetControls();
    if (frame) {
        retiredFrames.push_back(frame);
        frame = nullptr;
    }
    if (!insideMouseHandling()) releaseRetiredFrames(false);
}

void ADEditor::releaseRetiredFrames(bool evenMidGesture) {
    std::vector<CFrame*> keep;
    for (CFrame* old : retiredFrames) {
        if (!evenMidGesture && old->getMouseDownView())
            keep.push_back(old);  // its up event is still to come
        else
            old->forget();
    }
    retiredFrames.swap(keep);
}

}  // namespace grizzlewick
