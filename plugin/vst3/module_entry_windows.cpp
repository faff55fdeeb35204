// Windows: hosts may enter the module after LoadLibrary and leave it before FreeLibrary.
#include "plugin/vst3/module_entry.h"

extern "C" bool InitDll() { return grizzlewick::vst3::enterModule(); }

extern "C" bool ExitDll() { return grizzlewick::vst3::leaveModule(); }
