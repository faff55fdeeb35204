// The commands of clap_check, one file each, and what they share.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/clap/clap_module.h"
#include "tests/clap/instance.h"

namespace grizzlewick::testing {

constexpr int kBlockBytes = 564;
constexpr int kParams = 9;
constexpr int kWidth = 277, kHeight = 340;

// The editor's window system here, and the other one.
#if defined(_WIN32)
constexpr const char* kNativeWindowApi = kWindowApiWin32;
constexpr const char* kForeignWindowApi = kWindowApiX11;
#else
constexpr const char* kNativeWindowApi = kWindowApiX11;
constexpr const char* kForeignWindowApi = kWindowApiWin32;
#endif

// The window record for a native handle (an X11 Window id or an HWND).
inline Window windowOf(void* handle) {
    Window w{kNativeWindowApi, {}};
    if (std::strcmp(kNativeWindowApi, kWindowApiX11) == 0)
        w.x11 = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
    else
        w.win32 = handle;
    return w;
}

// A VST 2.4 (normalised) value as a CLAP host sends it: the nearest step of a stepped
// parameter (its info says how many), else the value itself.
double hostValue(Instance& fx, Id id, double normalised);

// Each command's checks go into the report (tests/support/check_report.h).
int identityCheck(const LoadedClap& clap);
int automationCheck(const LoadedClap& clap, const char* vst2Path, const char* outPath);
int renderCheck(const LoadedClap& clap, const char* inPath, const char* outPath, const char* planPath);
int stateCheck(const LoadedClap& clap, const char* vst2Path, const char* fxpOut);
int stateFileCheck(const LoadedClap& clap, const char* fxpPath, const char* expectPath);
int robustCheck(const LoadedClap& clap);
int editorCheck(const LoadedClap& clap, const char* referencePath);
void reloadCommand(const std::string& path, int cycles);
// Prints what a host is shown (no checks); 1 if there is no instance.
int factsCommand(const LoadedClap& clap);

}  // namespace grizzlewick::testing
