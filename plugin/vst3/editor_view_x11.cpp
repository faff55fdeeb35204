// Linux: the view in an XEmbed parent, driven through the host's run loop, which the frame
// (or else the host's context) provides.
#include "plugin/vst3/editor_view.h"
#include "plugin/vst3/effect_component.h"
#include "plugin/vst3/vst3_identity.h"

namespace grizzlewick::vst3 {

const char* EditorView::platformType() { return kPlatformTypeX11EmbedWindowID; }

void EditorView::connectHostLoop() {
    void* found = nullptr;
    if (frame && frame->queryInterface(IRunLoop::iid.data(), &found) == kResultOk && found) {
        runLoop = static_cast<IRunLoop*>(found);
    } else if (FUnknown* context = owner.hostContext();
               context && context->queryInterface(IRunLoop::iid.data(), &found) == kResultOk && found) {
        runLoop = static_cast<IRunLoop*>(found);
    }
    if (!runLoop) return;  // a host without a run loop: the editor shows, but stays still
    runLoop->registerTimer(this, kEditorIdleMs);
    const int fd = owner.effect().editorEventSource();
    watchingEvents = fd >= 0 && runLoop->registerEventHandler(this, fd) == kResultOk;
}

void EditorView::disconnectHostLoop() {
    if (!runLoop) return;
    if (watchingEvents) runLoop->unregisterEventHandler(this);
    runLoop->unregisterTimer(this);
    runLoop->release();
    runLoop = nullptr;
    watchingEvents = false;
}

}  // namespace grizzlewick::vst3
