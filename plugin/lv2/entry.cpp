// The bundle's two entry points, the only symbols the binary exports: hosts find the plug-in
// through lv2_descriptor and its editor through lv2ui_descriptor (one binary holds both, so
// the editor the UI opens and the effect the host runs share every piece of state).
#include "plugin/lv2/descriptors.h"

extern "C" {

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? grizzlewick::lv2::pluginDescriptor() : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? grizzlewick::lv2::uiDescriptor() : nullptr;
}

}  // extern "C"
