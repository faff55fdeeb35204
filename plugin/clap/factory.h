// The module's one plug-in factory and the descriptor of its one plug-in.
#pragma once

#include "plugin/clap/plugin_interfaces.h"

namespace grizzlewick::clap {

// Any thread; both live as long as the module.
const PluginFactory& pluginFactory();
const PluginDescriptor& pluginDescriptor();

}  // namespace grizzlewick::clap
