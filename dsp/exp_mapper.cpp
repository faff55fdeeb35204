#include "dsp/exp_mapper.h"

#include "dsp/portable_math.h"

namespace Mossgate::Utility {

namespace {

inline float lnOf(float v) { return static_cast<float>(grizzlewick::pmath::log(static_cast<double>(v))); }
inline float expOf(float v) { return static_cast<float>(grizzlewick::pmath::exp(static_cast<double>(v))); }

}  // namespace

CExpMapper::CExpMapper(float minimum, float maximum, float initial) {
    if (!(minimum > 0.0f)) minimum = 1.0f;  // also catches NaN
    setRange(minimum, maximum);
    setNormalized(initial);
}

void CExpMapper::setRange(float newMinimum, float newMaximum) {
    minimum = newMinimum;
    maximum = newMaximum;
    logMinimum = lnOf(newMinimum);
    logSpan = lnOf(newMaximum) - logMinimum;
}

float CExpMapper::valueAt(float x) const {
    const float t = logMinimum + x * logSpan;
    const float e = expOf(t);
    // A NaN x fails every comparison; it maps to the lower end like any value below 0.
    if (!(e >= minimum)) return minimum;
    if (e > maximum) return maximum;
    return e;
}

void CExpMapper::setNormalized(float x) { mapped = valueAt(x); }

float CExpMapper::map(float x) {
    const float result = valueAt(x);
    mapped = result;
    return result;
}

}  // namespace Mossgate::Utility
