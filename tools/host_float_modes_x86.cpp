// Host floating-point modes as MXCSR values (dsp/float_mode_x86.cpp): every exception masked,
// and the rounding (bits 13-14), flush-to-zero (15) and denormals-are-zero (6) of each mode.
#include "tools/host_float_modes.h"

namespace grizzlewick::tools {

const std::vector<HostFloatMode>& hostFloatModes() {
    static const std::vector<HostFloatMode> modes = {
        {"plain", 0x1F80},
        {"ftz-daz", 0x1F80 | 0x8000 | 0x0040},
        {"toward-zero", 0x1F80 | 0x6000},
        {"upward-ftz", 0x1F80 | 0x4000 | 0x8000},
    };
    return modes;
}

}  // namespace grizzlewick::tools
