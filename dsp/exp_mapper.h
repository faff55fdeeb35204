// Maps a normalised value 0 … 1 onto [minimum, maximum] along an exponential curve.
#pragma once

#include "dsp/relaxed.h"

namespace Mossgate::Utility {

class CExpMapper {
public:
    // A minimum that is not above 0 (or NaN) is replaced by 1.
    CExpMapper(float minimum, float maximum, float initial);
    virtual ~CExpMapper() = default;

    // Not thread-safe; the effect sets its range once, at construction.
    void setRange(float minimum, float maximum);
    // Any thread: maps x and stores the result.
    void setNormalized(float x);
    float getMapped() const { return mapped; }
    // Any thread: maps x, stores it and returns this call's own result, even when another
    // thread maps at the same moment.
    float map(float x);
    // Any thread: the mapping of x, storing nothing. For readers such as the display texts,
    // which may ask from several threads at once and leave `mapped` to the filters' updates.
    float valueAt(float x) const;

private:
    grizzlewick::Relaxed<float> mapped;
    float minimum = 1.0f;
    float maximum = 1.0f;
    float logMinimum = 0.0f;
    float logSpan = 0.0f;
};

}  // namespace Mossgate::Utility
