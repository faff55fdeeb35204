// The editor embedded in the host's window: the effect's own editor (ADEditor) at its one
// size, 277 x 340. Shown and hidden with the host's window.
#include <cstring>

#include "plugin/clap/effect_plugin.h"

namespace grizzlewick::clap {

// The null test must precede strcmp, which needs a real string.
bool EffectPlugin::guiIsApiSupported(const char* api, bool isFloating) {
    return !isFloating && api && std::strcmp(api, windowApi()) == 0;
}

bool EffectPlugin::guiPreferredApi(const char** api, bool* isFloating) {
    if (!api || !isFloating) return false;
    *api = windowApi();
    *isFloating = false;
    return true;
}

// Only marks the gui as created; the editor opens in guiSetParent, once there is a window to hold
// it. A second call fails until guiDestroy.
bool EffectPlugin::guiCreate(const char* api, bool isFloating) {
    if (guiCreated || !guiIsApiSupported(api, isFloating)) return false;
    guiCreated = true;
    return true;
}

void EffectPlugin::guiDestroy() {
    closeEditor();
    guiCreated = false;
}

// Does nothing without an open editor, so guiDestroy and guiSetParent may call it in either state.
void EffectPlugin::closeEditor() {
    if (!editorOpen) return;
    // The host's timer and descriptor refer to the open editor, so they are released before it
    // closes.
    disconnectHostLoop();
    embedded->closeEditor();
    editorOpen = false;
}

bool EffectPlugin::guiSetScale(double) { return false; }  // the editor's pixels are fixed

bool EffectPlugin::guiSize(std::uint32_t* width, std::uint32_t* height) {
    int w = 0, h = 0;
    if (!width || !height || !embedded->editorSize(w, h)) return false;
    *width = static_cast<std::uint32_t>(w);
    *height = static_cast<std::uint32_t>(h);
    return true;
}

bool EffectPlugin::guiCanResize() { return false; }

bool EffectPlugin::guiResizeHints(GuiResizeHints*) { return false; }

bool EffectPlugin::guiAdjustSize(std::uint32_t*, std::uint32_t*) { return false; }

// Accepts just the size the editor already has: 277 x 340 succeeds, 278 x 340 fails.
bool EffectPlugin::guiSetSize(std::uint32_t width, std::uint32_t height) {
    std::uint32_t w = 0, h = 0;
    return guiSize(&w, &h) && width == w && height == h;
}

bool EffectPlugin::guiSetParent(const Window* window) {
    if (!guiCreated || !window || !window->api || std::strcmp(window->api, windowApi()) != 0) return false;
    void* parent = parentOf(*window);
    if (!parent) return false;
    // A new parent replaces the old one, but only after it has passed the checks above; a rejected
    // window leaves the current editor open.
    closeEditor();
    editorOpen = embedded->openEditor(parent);
    // Comes after opening because the host is given the open editor's event source. If opening
    // fails, nothing is connected.
    if (editorOpen) connectHostLoop();
    return editorOpen;
}

bool EffectPlugin::guiSetTransient(const Window*) { return false; }  // floating windows only

void EffectPlugin::guiSuggestTitle(const char*) {}

// Changes nothing; the result just says whether an editor is open.
bool EffectPlugin::guiShow() { return editorOpen; }

bool EffectPlugin::guiHide() { return editorOpen; }

void EffectPlugin::onTimer(Id id) {
    // Ignores other timers' ids and calls that arrive after the editor has closed.
    if (editorOpen && id == timerId) embedded->idleEditor();
}

void EffectPlugin::onFd(int fd, std::uint32_t) {
    if (editorOpen && fd == watchedFd) embedded->idleEditor();
}

}  // namespace grizzlewick::clap
