/*
 * Looks up a floating-point mode by its exact name in the processor family's table.
 */
#include "tools/host_float_modes.h"

namespace grizzlewick::tools {

const HostFloatMode* hostFloatMode(const std::string& name) {
    for (const HostFloatMode& m : hostFloatModes())
        if (name == m.name) return &m;
    return nullptr;
}

}  // namespace grizzlewick::tools
