// Resolving and applying --set INDEX_OR_NAME=VALUE against a loaded plug-in.
#pragma once

#include <string>
#include <vector>

#include "host/cli.h"

namespace grizzlewick::host {

class Plugin;

// The parameter index for `key`: all digits means an index (which must exist), otherwise the
// one parameter whose effGetParamName, trimmed, equals `key` ignoring letter case. Throws
// UsageError for an unknown index, an unknown name or a name that several parameters share.
int resolveParameter(Plugin& plugin, const std::string& key);

// Resolves every assignment first (so a typo in the last one changes nothing), then sets them
// in order. Values outside 0..1 are passed on, with a warning on stderr.
void applyAssignments(Plugin& plugin, const std::vector<ParamAssignment>& assignments);

}  // namespace grizzlewick::host
