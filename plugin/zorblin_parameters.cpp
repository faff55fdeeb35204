// Parameter storage, what derives from each value, the table cursor and MIDI control.
#include <cmath>

#include "dsp/float_mode.h"
#include "dsp/numeric.h"
#include "dsp/portable_math.h"
#include "plugin/zorblin.h"

namespace grizzlewick {
namespace {

constexpr float kHalfPi = 1.5707964f;  // pi/2 rounded to float, used in double below
constexpr unsigned char kControlChange = 0xB0;
constexpr int kFirstController = 70;  // 70, 71, 72 move parameters 0, 1, 2

}  // namespace

void Zorblin::updateGains() {
    // Equal-power pan times four times the square of the gain: 4 v^2 cos / sin(pan pi/2).
    const double h = kHalfPi;
    const double g = 4.0 * static_cast<double>(preGain) * static_cast<double>(preGain);
    const double pan = prePan;
    const float angleL = static_cast<float>(h * (1.0 - pan) - h);
    const float angleR = static_cast<float>(h * pan - h);
    const float cosL = static_cast<float>(pmath::cos(angleL));
    const float cosR = static_cast<float>(pmath::cos(angleR));
    gainL = static_cast<float>(cosL * g);
    gainR = static_cast<float>(cosR * g);
}

void Zorblin::updateFilters() {
    const float preHz = mapper->map(preCutoffValue);
    preCutoffHz = preHz;
    const float postHz = mapper->map(postCutoffValue);
    postCutoffHz = postHz;
    // The same coefficients for left and right: one set per stage.
    filterMailbox.publish(preFilterL.compute(preHz, kFilterResonance, workSampleRate),
                          postFilterL.compute(postHz, kFilterResonance, workSampleRate));
}

void Zorblin::setFilterType(Relaxed<float>& stored, Relaxed<std::int32_t>& type, Relaxed<bool>& on,
                            float value) {
    stored = value;
    const std::int32_t t = filterResponse(value);
    type = t;
    on = t != 0;
    updateFilters();
}

void Zorblin::setParameter(vst::int32 index, float value) {
    // Gains and coefficients are part of the sound: computed in the effect's mode, whatever
    // thread of the host sets them.
    const ScopedFloatMode mode;
    switch (index) {
        case kPreGain:
            preGain = value;
            updateGains();
            break;
        case kPrePan:
            prePan = value;
            updateGains();
            break;
        case kPostGain:
            postGain = value;
            break;
        case kShaperSw:
            shaperSw = value > 1.0f ? 1.0f : value;
            break;
        case kWetDry:
            wetDry = value;
            break;
        case kPreFilterType:
            setFilterType(preFilterTypeValue, preFilterType, preFilterOn, value);
            break;
        case kPreCutoff:
            preCutoffValue = value;
            updateFilters();
            break;
        case kPostFilterType:
            setFilterType(postFilterTypeValue, postFilterType, postFilterOn, value);
            break;
        case kPostCutoff:
            postCutoffValue = value;
            updateFilters();
            break;
        case kTableIndex:
            tableIndex = truncToInt32(value);  // checked when the value is written
            break;
        case kTableValue: {
            // Read the cursor once: another thread may move it meanwhile.
            std::int32_t i = tableIndex;
            if (i < 0 || i >= kTableSize) {
                i = 0;
                tableIndex = 0;
            }
            table[i] = truncToInt32(value);
            break;
        }
        default:
            break;
    }
}

float Zorblin::getParameter(vst::int32 index) {
    switch (index) {
        case kPreGain: return preGain;
        case kPrePan: return prePan;
        case kPostGain: return postGain;
        case kShaperSw: return shaperSw;
        case kWetDry: return wetDry;
        case kPreFilterType: return preFilterTypeValue;
        case kPreCutoff: return preCutoffValue;
        case kPostFilterType: return postFilterTypeValue;
        case kPostCutoff: return postCutoffValue;
        case kTableValue: {
            // A cursor outside the table reads entry 0, the entry a write would go to.
            const std::int32_t i = tableIndex;
            return static_cast<float>(table[(i < 0 || i >= kTableSize) ? 0 : i].load());
        }
        default: return 0.0f;  // kTableIndex too: the cursor is not readable
    }
}

void Zorblin::setDefaults() {
    // Stored first: the gain update for index 0 reads the pan.
    preGain = defaultValueOf(kPreGain);
    prePan = defaultValueOf(kPrePan);
    postGain = defaultValueOf(kPostGain);
    shaperSw = defaultValueOf(kShaperSw);
    preFilterTypeValue = defaultValueOf(kPreFilterType);
    postFilterTypeValue = defaultValueOf(kPostFilterType);
    preCutoffValue = defaultValueOf(kPreCutoff);
    postCutoffValue = defaultValueOf(kPostCutoff);
    for (vst::int32 index : kDefaultOrder) setParameter(index, defaultValueOf(index));
}

vst::int32 Zorblin::processEvents(vst::VstEvents* events) {
    const ScopedFloatMode mode;  // the controller's value becomes a parameter value in it
    for (vst::int32 i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = events->events[i];
        if (!event || event->type != vst::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        const auto status = static_cast<unsigned char>(midi->midiData[0]);
        if ((status & 0xF0) != kControlChange) continue;  // any of the 16 channels
        const int controller = static_cast<unsigned char>(midi->midiData[1]);
        const float value =
            static_cast<float>(static_cast<unsigned char>(midi->midiData[2]) / 127.0);
        const int target = controller - kFirstController;
        if (target >= kPreGain && target <= kPostGain) setParameter(target, value);
    }
    return 1;
}

}  // namespace grizzlewick
