// The C entries hosts call. Each says on which thread (LV2's threading classes) it runs; none
// lets an exception reach the host.
#include "plugin/lv2/descriptors.h"

#include <lv2/state/state.h>

#include <cstring>

#include "plugin/lv2/editor_ui.h"
#include "plugin/lv2/plugin_instance.h"
#include "plugin/lv2/uris.h"

namespace grizzlewick::lv2 {
namespace {

// The handle is the PluginInstance pointer that instantiate returned, so the cast must name
// exactly that type. It is not checked for null.
PluginInstance* self(LV2_Handle handle) { return static_cast<PluginInstance*>(handle); }
// EditorUi has a base class, EditListener. The handle was made from an EditorUi pointer, and a
// cast from void* adjusts nothing, so it must come back as EditorUi first.
EditorUi* ui(LV2UI_Handle handle) { return static_cast<EditorUi*>(handle); }

// Instantiation thread.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    try {
        // A null result is LV2's sign of failure, so a refused creation and a caught exception
        // look the same to the host.
        return PluginInstance::create(rate, features);
    } catch (...) {
        return nullptr;
    }
}

// Audio thread; never allocates or locks.
void connectPort(LV2_Handle instance, uint32_t port, void* data) { self(instance)->connect(port, data); }

// Instantiation thread.
void activate(LV2_Handle instance) { self(instance)->activate(); }

// Audio thread; never allocates or locks.
void run(LV2_Handle instance, uint32_t frames) { self(instance)->run(frames); }

// Instantiation thread.
void deactivate(LV2_Handle instance) { self(instance)->deactivate(); }

// Instantiation thread.
void cleanup(LV2_Handle instance) { delete self(instance); }

// Any non-audio thread, also while running.
LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*) {
    // The host's store callback runs inside this call, on the same stack. An exception becomes an
    // error status here instead of unwinding through C frames.
    try {
        return self(instance)->save(store, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

// Instantiation thread.
LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t, const LV2_Feature* const*) {
    try {
        return self(instance)->restore(retrieve, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

// Filled by position: save, then restore. The host keeps the address, so the table must have
// static storage.
const LV2_State_Interface kStateInterface = {save, restore};

// Any thread.
const void* extensionData(const char* uri) {
    // Null is tested first because strcmp must not be given one. For an extension that is not
    // offered, LV2 expects null.
    return uri && std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

// The initializers follow the member order of LV2_Descriptor.
const LV2_Descriptor kPlugin = {kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};

// Host UI thread, all of them.
LV2UI_Handle uiInstantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                           LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    try {
        return EditorUi::create(pluginUri, write, controller, widget, features);
    } catch (...) {
        return nullptr;
    }
}

// Closes the editor and frees the instance's UI slot, unless the instance went first and cleared
// the UI's pointer to it.
void uiCleanup(LV2UI_Handle handle) { delete ui(handle); }

void uiPortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    ui(handle)->portEvent(port, size, format, buffer);
}

// LV2 reads 0 as "keep calling" and nonzero as "the UI is closed". An exception therefore ends the
// idle calls.
int uiIdle(LV2UI_Handle handle) {
    try {
        return ui(handle)->idle();
    } catch (...) {
        return 1;
    }
}

// LV2UI_Descriptor has no member for idle, so hosts get this table through uiExtensionData.
const LV2UI_Idle_Interface kIdleInterface = {uiIdle};

const void* uiExtensionData(const char* uri) {
    return uri && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kUi = {kUiUri, uiInstantiate, uiCleanup, uiPortEvent, uiExtensionData};

}  // namespace

const LV2_Descriptor* pluginDescriptor() { return &kPlugin; }
const LV2UI_Descriptor* uiDescriptor() { return &kUi; }

}  // namespace grizzlewick::lv2
