/*
 * Ties the effect's own editor to one host window. Creation checks what the host offers, claims
 * the instance's single UI slot, opens the editor and only then listens for its edits. Gestures
 * leave through the host's write and touch functions, while port changes come in through portEvent
 * and only move controls. Destruction undoes these steps in reverse, and a null plugin pointer
 * marks a UI that has nothing to undo.
 */
#include "plugin/lv2/editor_ui.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <new>

#include "plugin/lv2/host_log.h"
#include "plugin/lv2/plugin_instance.h"
#include "plugin/lv2/port_layout.h"
#include "plugin/lv2/uris.h"

namespace grizzlewick::lv2 {

EditorUi* EditorUi::create(const char* pluginUri, LV2UI_Write_Function write, LV2UI_Controller controller,
                           LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const HostLog log(features);
    // The instance pointer fetched below is untyped, and the cast is right only for an instance of
    // this plug-in.
    if (!pluginUri || std::strcmp(pluginUri, kPluginUri) != 0) {
        log.error("this editor belongs to <%s> only", kPluginUri);
        return nullptr;
    }
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (!parent) {
        log.error("the editor opens only inside a window of the host, and the host gave none (ui:parent)");
        return nullptr;
    }
    auto* plugin = static_cast<PluginInstance*>(const_cast<void*>(findFeature(features, LV2_INSTANCE_ACCESS_URI)));
    if (!plugin) {
        log.error("the editor needs the plug-in instance itself, which the host did not give (instance-access)");
        return nullptr;
    }
    // Both are used later without another test: widget at the end of creation, write at each edit.
    if (!widget || !write) {
        log.error("the host gave the editor no place for its widget or no way to write ports");
        return nullptr;
    }
    // Touch is optional. One without a function counts as absent, so touchPort needs to test only
    // the pointer.
    const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    EditorUi* ui = new (std::nothrow) EditorUi(*plugin, write, controller, touch && touch->touch ? touch : nullptr);
    if (!ui) {
        log.error("not enough memory for the editor");
        return nullptr;
    }
    // The slot is claimed before the editor is opened, so a second UI cannot disturb the one
    // already showing.
    if (!plugin->attachUi(ui)) {
        log.error("the editor of this instance is already open in another window");
        ui->plugin = nullptr;  // the other UI keeps the editor
        delete ui;
        return nullptr;
    }
    EmbeddedEffect& effect = plugin->effect();
    // Without an X display the effect's editor would only draw offscreen: no window, no UI.
    if (!effect.openEditor(parent) || !effect.editorWindow()) {
        log.error("could not open the editor's window on the X display");
        // Here plugin is still set, so the destructor closes the editor and releases the slot, and
        // a later attempt can attach.
        delete ui;
        return nullptr;
    }
    *widget = effect.editorWindow();
    effect.setEditListener(ui);
    int width = 0, height = 0;
    const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
    if (resize && resize->ui_resize && effect.editorSize(width, height)) resize->ui_resize(resize->handle, width, height);
    return ui;
}

EditorUi::EditorUi(PluginInstance& owner, LV2UI_Write_Function writeFunction, LV2UI_Controller hostController,
                   const LV2UI_Touch* hostTouch)
    : plugin(&owner), write(writeFunction), controller(hostController), touch(hostTouch) {}

EditorUi::~EditorUi() {
    // Null after a refused attach or after pluginGone. Going on would close another UI's editor or
    // use a destroyed instance.
    if (!plugin) return;
    // The listener goes first, so that closing the editor cannot report an edit to a UI being
    // destroyed.
    plugin->effect().setEditListener(nullptr);
    plugin->effect().closeEditor();
    plugin->detachUi(this);
}

void EditorUi::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
    const int parameter = parameterOf(port);
    // Format 0 is LV2's plain float value. Audio ports give parameter -1 and are dropped here too.
    if (!plugin || parameter < 0 || format != 0 || size != sizeof(float) || !buffer) return;
    float value;
    // Copied because a void pointer promises no alignment for a float.
    std::memcpy(&value, buffer, sizeof value);
    plugin->effect().showParameter(parameter, value);
}

int EditorUi::idle() {
    if (!plugin) return 1;  // the instance, and its editor with it, is gone
    plugin->effect().idleEditor();
    return 0;
}

void EditorUi::touchPort(std::int32_t index, bool grabbed) const {
    // With four audio ports, index 2 is reported as port 6.
    if (touch && index >= 0 && index < kNumParams) touch->touch(touch->handle, controlPort(index), grabbed);
}

void EditorUi::beginEdit(std::int32_t index) { touchPort(index, true); }

void EditorUi::endEdit(std::int32_t index) { touchPort(index, false); }

// The shaper's drawing (index 10) has no port: it reaches the effect directly and is saved in
// the state.
void EditorUi::performEdit(std::int32_t index, float value) {
    // The effect is not set here. The host puts the value on the port, and PluginInstance::run
    // passes it on when it sees the change.
    if (index >= 0 && index < kNumParams) write(controller, controlPort(index), sizeof value, 0, &value);
}

}  // namespace grizzlewick::lv2
