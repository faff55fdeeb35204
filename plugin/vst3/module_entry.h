// The module's exported entry points. Hosts may enter and leave the module more than once;
// the count says whether it is entered.
#pragma once

#include "plugin/vst3/factory_interfaces.h"

#if defined(_WIN32)
#define GRZ_VST3_EXPORT
#else
#define GRZ_VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Any thread: the factory, with a reference for the caller, who releases it.
GRZ_VST3_EXPORT grizzlewick::vst3::IPluginFactory* GRZ_VST3_METHOD GetPluginFactory();
#if defined(_WIN32)
// After LoadLibrary and before FreeLibrary (cdecl).
GRZ_VST3_EXPORT bool InitDll();
GRZ_VST3_EXPORT bool ExitDll();
#else
// After dlopen and before dlclose.
GRZ_VST3_EXPORT bool ModuleEntry(void* handle);
GRZ_VST3_EXPORT bool ModuleExit();
#endif
}

namespace grizzlewick::vst3 {
// Counts entries: true on every entry; an exit without an entry is refused.
bool enterModule();
bool leaveModule();
}  // namespace grizzlewick::vst3
