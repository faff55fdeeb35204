// The editor as an LV2 UI for X11: the effect's own editor, opened as a child of the host's
// parent window and driven by the host's idle calls. It needs the plug-in instance itself
// (instance-access): the editor belongs to the effect, and a drawn table goes straight into it.
// Parameter gestures reach the host as port writes, framed by touch where the host offers it;
// port changes from the host move the controls.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>

#include "plugin/embedded_effect.h"

namespace grizzlewick::lv2 {

class PluginInstance;

class EditorUi final : public EditListener {
public:
    // Host UI thread. Null, with a message for the user, when this host cannot hold the
    // editor: no parent window, no access to the instance, the editor already open in another
    // UI of the instance, or no window to be had on the X display.
    static EditorUi* create(const char* pluginUri, LV2UI_Write_Function write, LV2UI_Controller controller,
                            LV2UI_Widget* widget, const LV2_Feature* const* features);
    // Host UI thread: closes the editor (if the instance still exists).
    ~EditorUi();

    EditorUi(const EditorUi&) = delete;
    EditorUi& operator=(const EditorUi&) = delete;

    // Host UI thread: a control port's new value moves its control; the effect is not touched.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    // Host UI thread: window events, timers, repaints. 0 while the editor lives.
    int idle();
    // Instantiation thread: the instance is being destroyed before this UI.
    void pluginGone() { plugin = nullptr; }

    // The editor's gestures (UI thread).
    void beginEdit(std::int32_t index) override;
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t index) override;

private:
    EditorUi(PluginInstance& plugin, LV2UI_Write_Function write, LV2UI_Controller controller,
             const LV2UI_Touch* touch);
    void touchPort(std::int32_t index, bool grabbed) const;

    PluginInstance* plugin;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
};

}  // namespace grizzlewick::lv2
