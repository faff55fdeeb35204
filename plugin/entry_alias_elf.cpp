// Older hosts look only for "main": the same entry under that name (the Windows modules get
// it from exports.def). A C++ function may not be called main, hence the assembler name.
#include "plugin/vst/aeffect.h"

namespace vst = grizzlewick::vst;

extern "C" vst::AEffect* VSTPluginMain(vst::audioMasterCallback audioMaster);
extern "C" vst::AEffect* vstMainEntry(vst::audioMasterCallback audioMaster) __asm__("main");

vst::AEffect* vstMainEntry(vst::audioMasterCallback audioMaster) {
    return VSTPluginMain(audioMaster);
}
