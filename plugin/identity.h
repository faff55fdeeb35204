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

// The version as the plug-in formats with a version text show it: "1.0.0".
struct VersionText {
    char text[40];
};
constexpr VersionText versionTextOf(vst::int32 major, vst::int32 minor, vst::int32 patch) {
    VersionText v{};
    const vst::int32 parts[] = {major, minor, patch};
    int at = 0;
    for (int p = 0; p < 3; ++p) {
        if (p) v.text[at++] = '.';
        char digits[12] = {};
        int n = 0;
        vst::int32 rest = parts[p] < 0 ? 0 : parts[p];
        do digits[n++] = static_cast<char>('0' + rest % 10);
        while ((rest /= 10) > 0);
        while (n > 0) v.text[at++] = digits[--n];
    }
    return v;
}
inline constexpr VersionText kVersionText = versionTextOf(kVersionMajor, kVersionMinor, kVersionPatch);

// The filters always compute their coefficients for this rate.
constexpr float kWorkSampleRate = 44100.0f;

}  // namespace grizzlewick
