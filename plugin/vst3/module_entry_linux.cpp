// Linux: the host enters the module after dlopen and leaves it before dlclose.
#include "plugin/vst3/module_entry.h"

extern "C" bool ModuleEntry(void*) { return grizzlewick::vst3::enterModule(); }

extern "C" bool ModuleExit() { return grizzlewick::vst3::leaveModule(); }
