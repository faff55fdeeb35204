/*
 * Ties the life of the effect's editor to a host's view object. The view takes a reference to its
 * component and claims the component's one view slot, and gives both back on destruction. attached
 * opens the editor in the parent window and then connects the host's loop; removed, a repeated
 * attached or the destructor undo this in reverse order through close. The open flag gates both
 * the undoing and the idle passes, so a second close or a late callback does nothing.
 */
#include "plugin/vst3/editor_view.h"

#include <cstring>
#include <new>

#include "plugin/vst3/effect_component.h"

namespace grizzlewick::vst3 {

EditorView* EditorView::create(EffectComponent& owner) {
    EditorView* view = new (std::nothrow) EditorView(owner);
    // A refused view drops its first reference again, and the destructor's close and releaseView
    // then leave the view that holds the slot untouched.
    if (view && !owner.claimView(view)) {
        view->release();
        return nullptr;
    }
    return view;
}

EditorView::EditorView(EffectComponent& owner) : owner(owner) { owner.addRef(); }

EditorView::~EditorView() {
    close();  // a host that releases the view without removed()
    owner.releaseView(this);
    // Comes last: this may be the final reference to the component, and the two calls above still
    // use it.
    owner.release();
}

tresult EditorView::queryInterface(const TUID interfaceId, void** object) {
    if (!object) return kInvalidArgument;
    void* face = nullptr;
    if (isInterface<FUnknown>(interfaceId) || isInterface<IPlugView>(interfaceId))
        face = static_cast<IPlugView*>(this);
    else if (isInterface<ITimerHandler>(interfaceId))
        face = static_cast<ITimerHandler*>(this);
    else if (isInterface<IEventHandler>(interfaceId))
        face = static_cast<IEventHandler*>(this);
    *object = face;
    if (!face) return kNoInterface;
    addRef();
    return kResultOk;
}

tresult EditorView::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, platformType()) == 0 ? kResultTrue : kResultFalse;
}

tresult EditorView::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (open) close();
    open = owner.effect().openEditor(parent);
    if (!open) return kResultFalse;
    // After opening, because on X11 the loop watches a descriptor that the open editor supplies.
    connectHostLoop();
    return kResultOk;
}

tresult EditorView::removed() {
    close();
    return kResultOk;
}

void EditorView::close() {
    if (!open) return;
    // Before closing, so the loop no longer watches the editor's descriptor when the editor goes
    // away.
    disconnectHostLoop();
    owner.effect().closeEditor();
    open = false;
}

tresult EditorView::onWheel(float) { return kResultFalse; }

tresult EditorView::onKeyDown(char16, int16, int16) { return kResultFalse; }

tresult EditorView::onKeyUp(char16, int16, int16) { return kResultFalse; }

tresult EditorView::getSize(ViewRect* size) {
    int width = 0, height = 0;
    if (!size) return kInvalidArgument;
    if (!owner.effect().editorSize(width, height)) return kResultFalse;
    *size = ViewRect{0, 0, width, height};
    return kResultOk;
}

tresult EditorView::onSize(ViewRect* newSize) {
    ViewRect own{};
    if (!newSize || getSize(&own) != kResultOk) return kInvalidArgument;
    // The extent counts, not the position: for a 400 × 300 editor, {10, 20, 410, 320} is accepted.
    const bool same = newSize->right - newSize->left == own.right && newSize->bottom - newSize->top == own.bottom;
    return same ? kResultOk : kResultFalse;  // the editor has one size
}

tresult EditorView::onFocus(TBool) { return kResultOk; }

tresult EditorView::setFrame(IPlugFrame* newFrame) {
    frame = newFrame;
    return kResultOk;
}

tresult EditorView::canResize() { return kResultFalse; }

tresult EditorView::checkSizeConstraint(ViewRect* rect) {
    ViewRect own{};
    if (!rect || getSize(&own) != kResultOk) return kInvalidArgument;
    rect->right = rect->left + own.right;
    rect->bottom = rect->top + own.bottom;
    return kResultTrue;
}

void EditorView::onTimer() {
    if (open) owner.effect().idleEditor();
}

void EditorView::onFDIsSet(int) {
    if (open) owner.effect().idleEditor();
}

}  // namespace grizzlewick::vst3
