// The plug-in's and the UI's descriptors, as the bundle's entry points hand them to hosts.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

namespace grizzlewick::lv2 {

const LV2_Descriptor* pluginDescriptor();
const LV2UI_Descriptor* uiDescriptor();

}  // namespace grizzlewick::lv2
