// Fixed facts about the effect, read by the host glue, the editor and the tests alike.
#pragma once

#include "dsp/shaper_table.h"  // kTableSize, the default table
#include "plugin/vst/aeffect.h"

namespace grizzlewick {

constexpr const char* kEffectName = "Grizzlewick";
constexpr const char* kProductString = "Grizzlewick";
constexpr const char* kVendorString = "Ostrolume";
// major × 1000 + minor × 100 + patch: 1000 is 1.0.0 (scripts/package.sh names the archives so).
constexpr vst::int32 kVendorVersion = 1000;
constexpr vst::int32 kVersionMajor = kVendorVersion / 1000;
constexpr vst::int32 kVersionMinor = kVendorVersion / 100 % 10;
constexpr vst::int32 kVersionPatch = kVendorVersion % 100;
constexpr vst::int32 kUniqueId = vst::fourCC('Q', 'x', 'T', 'm');
constexpr vst::int32 kPlugCategory = vst::kPlugCategEffect;

constexpr int kNumPrograms = 1;
constexpr int kNumParams = 9;
constexpr int kNumInputs = 2;
constexpr int kNumOutputs = 2;

// The filters always compute their coefficients for this rate.
constexpr float kWorkSampleRate = 44100.0f;

}  // namespace grizzlewick
