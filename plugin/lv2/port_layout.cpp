/*
 * Holds the port tables and computes the values of stepped parameters.
 */
#include "plugin/lv2/port_layout.h"

#include "plugin/parameters.h"

namespace grizzlewick::lv2 {

const AudioPort kAudioPorts[kNumAudioPorts] = {
    {0, true, "in_l", "Left In"},
    {1, true, "in_r", "Right In"},
    {2, false, "out_l", "Left Out"},
    {3, false, "out_r", "Right Out"},
};

const char* const kControlSymbols[kNumParams] = {
    "pre_gain", "pre_pan", "post_gain", "shaper_sw", "wet_dry",
    "pre_filter_type", "pre_cutoff", "post_filter_type", "post_cutoff",
};

// Only for kinds with steps, since the count is the divisor. With three steps, step 2 gives about
// 0.6667.
float stepValue(int parameter, int step) {
    return static_cast<float>(static_cast<double>(step) / parameterSteps(kParameters[parameter].kind));
}

}  // namespace grizzlewick::lv2
