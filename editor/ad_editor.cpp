#include "editor/ad_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

#include "dsp/numeric.h"
#include "editor/editor_layout.h"
#include "editor/muteable_horizontal_switch.h"
#include "editor/my_ckick_shaper.h"
#include "plugin/parameters.h"
#include "plugin/zorblin.h"

namespace grizzlewick {
namespace {

// The exact button states the shaper edit tells apart.
constexpr std::int32_t kResetGesture = kLButton | kAlt;     // 0x42: whole table to 128 − i
constexpr std::int32_t kDefaultGesture = kLButton | kShift;  // 0x12: entry back to 128 − i

// Editor rectangle fields are 16-bit: sizes beyond that range saturate.
vst::int16 toRectField(double v) {
    const std::int32_t i = truncToInt32(v);
    return static_cast<vst::int16>(std::clamp<std::int32_t>(i, std::numeric_limits<vst::int16>::min(),
                                                           std::numeric_limits<vst::int16>::max()));
}

// Whole number in 0 … 127 from a truncated coordinate difference (NaN gives 0).
std::int32_t clampToEntry(double v) {
    if (!(v > 0)) return 0;
    return v < kTableSize - 1 ? static_cast<std::int32_t>(v) : kTableSize - 1;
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

template <class Visit>
void ADEditor::visitControlMember(std::int32_t tag, Visit&& visit) {
    switch (tag) {
        case kPreGain: visit(preGainSlider); break;
        case kPrePan: visit(prePanSlider); break;
        case kPostGain: visit(postGainSlider); break;
        case kShaperSw: visit(shaperSwitchButton); break;
        case kWetDry: visit(wetDrySlider); break;
        case kPreFilterType: visit(preFilterTypeSwitch); break;
        case kPreCutoff: visit(preCutoffKnob); break;
        case kPostFilterType: visit(postFilterTypeSwitch); break;
        case kPostCutoff: visit(postCutoffKnob); break;
        case kShaperTag: visit(shaperControl); break;
        default: break;
    }
}

std::array<CBitmap**, 6> ADEditor::bitmapMembers() {
    return {&backgroundBitmap,   &sliderTrackBitmap, &sliderHandleBitmap,
            &shaperSwitchBitmap, &knobBitmap,        &filterTypeBitmap};
}

CBitmap* ADEditor::bitmapOf(std::int32_t id) {
    const std::array<CBitmap**, 6> bitmaps = bitmapMembers();
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
        if (kImageLoadOrder[i] == id) return *bitmaps[i];
    return nullptr;
}

ADEditor::ADEditor(vst::AudioEffect* effectToEdit)
    : AEffGUIEditor(effectToEdit), zorblin(dynamic_cast<Zorblin*>(effectToEdit)) {
    frame = nullptr;
    const std::array<CBitmap**, 6> bitmaps = bitmapMembers();
    for (std::size_t i = 0; i < bitmaps.size(); ++i) *bitmaps[i] = new CBitmap(kImageLoadOrder[i]);

    rect.top = 0;
    rect.left = 0;
    rect.right = toRectField(backgroundBitmap->getWidth());
    rect.bottom = toRectField(backgroundBitmap->getHeight());

    // Runs until destruction; open and close change only its period.
    idleTimer = new CVSTGUITimer(static_cast<CBaseObject*>(this), kNeverOpenedPeriodMs);
    idleTimer->start();
}

ADEditor::~ADEditor() {
    for (CBitmap** bitmap : bitmapMembers()) {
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
    for (CBitmap** bitmap : bitmapMembers()) (*bitmap)->loadPixels();

    frame = new CFrame(CRect(0, 0, backgroundBitmap->getWidth(), backgroundBitmap->getHeight()), ptr, this);
    frame->setBackground(backgroundBitmap);
    for (const ControlPlace& place : kEditorLayout) {
        // The shaper curve control (tag 10) has no parameter: its table comes below.
        const float value = place.tag <= kPostCutoff ? effect->getParameter(place.tag) : 0.0f;
        CControl* control = makeControl(place, this, bitmapOf(place.image), bitmapOf(place.handle), value);
        visitControlMember(place.tag, [control](auto*& member) {
            member = dynamic_cast<std::remove_reference_t<decltype(member)>>(control);
        });
        frame->addView(control);
        control->forget();  // the frame's reference keeps it
    }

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

CControl* ADEditor::controlOf(vst::int32 index) {
    CControl* control = nullptr;
    if (index >= kPreGain && index <= kPostCutoff)
        visitControlMember(index, [&control](CControl* member) { control = member; });
    return control;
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
        for (std::int32_t i = 0; i < kTableSize; ++i) {
            sendTableEntry(i, defaultTableEntry(i));
            shaperControl->setTableEntry(i, defaultTableEntry(i));
        }
        shaperControl->setDirty(true);
        return;
    }
    const CPoint where = shaperControl->lastPoint;
    // Truncated toward zero, kept in double until clamped: defined for any point.
    const double column = std::trunc(where.x - MyCKickShaper::kOriginX);
    double row = std::trunc(where.y - MyCKickShaper::kOriginY);
    if (buttons == kDefaultGesture) row = defaultTableEntry(column);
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
    for (std::int32_t i = 0; i < kTableSize; ++i) {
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
    for (const ControlPlace& place : kEditorLayout)
        visitControlMember(place.tag, [](auto*& member) { member = nullptr; });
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
