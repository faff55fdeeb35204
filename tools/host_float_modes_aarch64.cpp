// Host floating-point modes as FPCR values (dsp/float_mode_aarch64.cpp), FPSR clear: FZ (bit
// 24) flushes subnormal inputs and results to zero, as x86's flush-to-zero and
// denormals-are-zero together do; RMode (bits 22-23) rounds: 3 toward zero, 1 upward.
#include "tools/host_float_modes.h"

namespace grizzlewick::tools {

const std::vector<HostFloatMode>& hostFloatModes() {
    static const std::vector<HostFloatMode> modes = {
        {"plain", 0},
        {"ftz-daz", 0x1000000},
        {"toward-zero", 0xC00000},
        {"upward-ftz", 0x400000 | 0x1000000},
    };
    return modes;
}

}  // namespace grizzlewick::tools
