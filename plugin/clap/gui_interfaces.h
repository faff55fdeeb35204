// The editor: the plug-in's gui extension, the window it is embedded in, and the host's timer
// and file-descriptor services that drive it on Linux, where the plug-in has no event loop.
#pragma once

#include "plugin/clap/plugin_interfaces.h"

namespace grizzlewick::clap {

// The id for both directions: the host asks the plug-in's getExtension for a PluginGui, and the
// plug-in asks the host's for a HostGui.
constexpr const char* kExtGui = "clap.gui";
// These strings go into Window::api and the api arguments below, and have to be compared by
// content, not by address.
constexpr const char* kWindowApiX11 = "x11";
constexpr const char* kWindowApiWin32 = "win32";

// A tagged union: api says which member holds the handle, so it must be checked before the union
// is read. With "x11" that is x11, with "win32" it is win32.
struct Window {
    const char* api;
    union {
        void* cocoa;
        void* uikit;
        unsigned long x11;  // an X11 Window id
        void* win32;        // an HWND
        void* ptr;
    };
};
// The first and last numbers fit 8-byte pointers, the middle one 4-byte pointers: 8 + 8 = 16
// against 4 + 4 = 8. The handle starts right after api in both.
GRZ_CLAP_SIZE(Window, 16, 8, 16);
GRZ_CLAP_AT(Window, api, 0, 0, 0);
GRZ_CLAP_AT(Window, x11, 8, 4, 8);
GRZ_CLAP_AT(Window, win32, 8, 4, 8);

// The two ratio numbers mean something only when preserveAspectRatio is set; 4 and 3 then ask for
// a window a third wider than it is high.
struct GuiResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};
// The same size everywhere, as there is no pointer inside: three one-byte bools, one byte of
// padding, then two 4-byte integers at 4 and 8.
GRZ_CLAP_SIZE(GuiResizeHints, 12, 12, 12);
GRZ_CLAP_AT(GuiResizeHints, canResizeHorizontally, 0, 0, 0);
GRZ_CLAP_AT(GuiResizeHints, canResizeVertically, 1, 1, 1);
GRZ_CLAP_AT(GuiResizeHints, preserveAspectRatio, 2, 2, 2);
GRZ_CLAP_AT(GuiResizeHints, aspectRatioWidth, 4, 4, 4);
GRZ_CLAP_AT(GuiResizeHints, aspectRatioHeight, 8, 8, 8);

// Main thread, all of them. Embedded mode is isFloating false.
struct PluginGui {
    bool(GRZ_CLAP_ABI* isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    // Both pointers are outputs. The api name is handed back as a pointer, so it must point to a
    // string that outlives the call, such as the constants above.
    bool(GRZ_CLAP_ABI* getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    // Comes before the sizing, parenting and showing calls; destroy ends what it began.
    bool(GRZ_CLAP_ABI* create)(const Plugin* plugin, const char* api, bool isFloating);
    void(GRZ_CLAP_ABI* destroy)(const Plugin* plugin);
    bool(GRZ_CLAP_ABI* setScale)(const Plugin* plugin, double scale);
    bool(GRZ_CLAP_ABI* getSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool(GRZ_CLAP_ABI* canResize)(const Plugin* plugin);
    bool(GRZ_CLAP_ABI* getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    // Width and height go in as the size the host would like and come back as one the editor can
    // take, which the host then passes to setSize.
    bool(GRZ_CLAP_ABI* adjustSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool(GRZ_CLAP_ABI* setSize)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    // For an embedded editor, whereas setTransient and suggestTitle serve a floating one.
    bool(GRZ_CLAP_ABI* setParent)(const Plugin* plugin, const Window* window);
    bool(GRZ_CLAP_ABI* setTransient)(const Plugin* plugin, const Window* window);
    void(GRZ_CLAP_ABI* suggestTitle)(const Plugin* plugin, const char* title);
    bool(GRZ_CLAP_ABI* show)(const Plugin* plugin);
    bool(GRZ_CLAP_ABI* hide)(const Plugin* plugin);
};
// Fifteen function pointers: 15 * 8 = 120 bytes, or 15 * 4 = 60. The host calls by offset, so
// reordering members would make it call the wrong function.
GRZ_CLAP_SIZE(PluginGui, 120, 60, 120);
GRZ_CLAP_AT(PluginGui, isApiSupported, 0, 0, 0);
GRZ_CLAP_AT(PluginGui, getPreferredApi, 8, 4, 8);
GRZ_CLAP_AT(PluginGui, create, 16, 8, 16);
GRZ_CLAP_AT(PluginGui, destroy, 24, 12, 24);
GRZ_CLAP_AT(PluginGui, setScale, 32, 16, 32);
GRZ_CLAP_AT(PluginGui, getSize, 40, 20, 40);
GRZ_CLAP_AT(PluginGui, canResize, 48, 24, 48);
GRZ_CLAP_AT(PluginGui, getResizeHints, 56, 28, 56);
GRZ_CLAP_AT(PluginGui, adjustSize, 64, 32, 64);
GRZ_CLAP_AT(PluginGui, setSize, 72, 36, 72);
GRZ_CLAP_AT(PluginGui, setParent, 80, 40, 80);
GRZ_CLAP_AT(PluginGui, setTransient, 88, 44, 88);
GRZ_CLAP_AT(PluginGui, suggestTitle, 96, 48, 96);
GRZ_CLAP_AT(PluginGui, show, 104, 52, 104);
GRZ_CLAP_AT(PluginGui, hide, 112, 56, 112);

// Calls from the plug-in to the host. The bool results matter: a request can be refused, and the
// editor must then keep its present size or visibility.
struct HostGui {
    void(GRZ_CLAP_ABI* resizeHintsChanged)(const Host* host);
    bool(GRZ_CLAP_ABI* requestResize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool(GRZ_CLAP_ABI* requestShow)(const Host* host);
    bool(GRZ_CLAP_ABI* requestHide)(const Host* host);
    // With wasDestroyed true the window is already gone, and the host still calls
    // PluginGui::destroy to finish the clean-up.
    void(GRZ_CLAP_ABI* closed)(const Host* host, bool wasDestroyed);
};
GRZ_CLAP_SIZE(HostGui, 40, 20, 40);
GRZ_CLAP_AT(HostGui, resizeHintsChanged, 0, 0, 0);
GRZ_CLAP_AT(HostGui, requestResize, 8, 4, 8);
GRZ_CLAP_AT(HostGui, requestShow, 16, 8, 16);
GRZ_CLAP_AT(HostGui, requestHide, 24, 12, 24);
GRZ_CLAP_AT(HostGui, closed, 32, 16, 32);

constexpr const char* kExtTimerSupport = "clap.timer-support";

// One callback serves all of an instance's timers; timerId tells which one fired.
struct PluginTimerSupport {
    void(GRZ_CLAP_ABI* onTimer)(const Plugin* plugin, Id timerId);  // main thread
};
GRZ_CLAP_SIZE(PluginTimerSupport, 8, 4, 8);
GRZ_CLAP_AT(PluginTimerSupport, onTimer, 0, 0, 0);

struct HostTimerSupport {
    // The host picks the id and writes it through timerId; the plug-in keeps it to recognise its
    // onTimer calls and to unregister.
    bool(GRZ_CLAP_ABI* registerTimer)(const Host* host, std::uint32_t periodMs, Id* timerId);
    bool(GRZ_CLAP_ABI* unregisterTimer)(const Host* host, Id timerId);
};
GRZ_CLAP_SIZE(HostTimerSupport, 16, 8, 16);
GRZ_CLAP_AT(HostTimerSupport, registerTimer, 0, 0, 0);
GRZ_CLAP_AT(HostTimerSupport, unregisterTimer, 8, 4, 8);

constexpr const char* kExtPosixFdSupport = "clap.posix-fd-support";
// Bits to be combined: read and write together are 1 | 2 = 3. The same bits say what to watch for
// when registering and what happened in onFd.
constexpr std::uint32_t kPosixFdRead = 1u << 0;
constexpr std::uint32_t kPosixFdWrite = 1u << 1;
constexpr std::uint32_t kPosixFdError = 1u << 2;

struct PluginPosixFdSupport {
    void(GRZ_CLAP_ABI* onFd)(const Plugin* plugin, int fd, std::uint32_t flags);  // main thread
};
GRZ_CLAP_SIZE(PluginPosixFdSupport, 8, 4, 8);
GRZ_CLAP_AT(PluginPosixFdSupport, onFd, 0, 0, 0);

struct HostPosixFdSupport {
    bool(GRZ_CLAP_ABI* registerFd)(const Host* host, int fd, std::uint32_t flags);
    // Changes the watched conditions of an fd already registered. Write is best asked for only
    // while output is waiting, since a writable fd would otherwise keep calling onFd.
    bool(GRZ_CLAP_ABI* modifyFd)(const Host* host, int fd, std::uint32_t flags);
    // Belongs before the fd is closed, because the system may give the same number to another
    // file.
    bool(GRZ_CLAP_ABI* unregisterFd)(const Host* host, int fd);
};
GRZ_CLAP_SIZE(HostPosixFdSupport, 24, 12, 24);
GRZ_CLAP_AT(HostPosixFdSupport, registerFd, 0, 0, 0);
GRZ_CLAP_AT(HostPosixFdSupport, modifyFd, 8, 4, 8);
GRZ_CLAP_AT(HostPosixFdSupport, unregisterFd, 16, 8, 16);

}  // namespace grizzlewick::clap
