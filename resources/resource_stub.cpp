/*
 * Answers each lookup with an empty result, whatever the id.
 */
#include "resources/resource_data.h"

namespace grizzlewick {
ResourceBytes findPngResource(int) { return {}; }
}  // namespace grizzlewick
