#include "dsp/state_variable_filter.h"

#include <cmath>

#include "dsp/portable_math.h"

// The arithmetic below is written out step by step because the exact roundings are part of
// the filter's sound: coefficients in single precision, each tick assignment in double
// precision rounded to single when stored. Both must give the same bits on every target.

namespace grizzlewick {
namespace {

// max(v, 0) and min(x, y) in the filter's own forms, single precision throughout.
inline float positivePart(float v) { return (v + std::fabs(v)) * 0.5f; }
inline float minimumOf(float x, float y) { return x - positivePart(x - y); }

}  // namespace

CStateVariableFilter::Coefficients CStateVariableFilter::compute(float cutoffHz, float resonance,
                                                                 float sampleRate) const {
    float fc = minimumOf(cutoffHz, sampleRate);
    // The floor of 31 Hz, written so that a NaN cutoff also lands on it instead of leaving
    // NaN coefficients that would poison the state for good.
    if (!(fc > 31.0f)) fc = 31.0f;

    const float internalRate = sampleRate * oversampling;
    float r = fc / internalRate;
    r = minimumOf(r, 0.25f);  // ratio capped at 0.25: stability

    // 2 sin(pi r) by a short polynomial; 3.1415925f is the float just below pi.
    const float w = r * 3.1415925f;
    const float w2 = w * w;
    const float inner = 0.00761f * w2 - 0.16605f;
    const float sine = w * (1.0f + w2 * inner);
    const float f = 2.0f * sine;

    float d1 = 2.0f / f - f * 0.5f;
    d1 = minimumOf(d1, 2.0f);
    const float root = static_cast<float>(grizzlewick::pmath::pow(static_cast<double>(resonance), 0.25));
    const float d2 = 2.0f * (1.0f - root);

    return Coefficients{fc, f, minimumOf(d1, d2)};
}

void CStateVariableFilter::apply(const Coefficients& c) {
    cutoff = c.cutoff;
    freq = c.freq;
    damp = c.damp;
}

void CStateVariableFilter::guardBand() { band = grizzlewick::svf::setupGuard(band); }

void CStateVariableFilter::setup(float cutoffHz, float resonance, float sampleRate) {
    const Coefficients c = compute(cutoffHz, resonance, sampleRate);
    apply(c);
    guardBand();
}

}  // namespace grizzlewick
