// Floating-point modes a host's threads may run in, for the checks that the effect's output does
// not depend on them. The register values are the processor family's
// (host_float_modes_<family>.cpp, beside dsp/float_mode_<family>.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grizzlewick::tools {

struct HostFloatMode {
    const char* name;
    std::uint64_t value;  // the whole control register, exception flags clear
};

// The plain mode (as a thread starts) first, then the others: flush-to-zero with
// denormals-are-zero (as some hosts set it on their process threads), rounding toward zero,
// rounding upward with flush-to-zero.
const std::vector<HostFloatMode>& hostFloatModes();

// The mode of that name, or null.
const HostFloatMode* hostFloatMode(const std::string& name);

}  // namespace grizzlewick::tools
