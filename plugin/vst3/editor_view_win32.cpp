// Windows: the view in an HWND parent. The editor's thread timer and its window's messages
// arrive through the host's message loop; there is nothing to connect.
#include "plugin/vst3/editor_view.h"

namespace grizzlewick::vst3 {

const char* EditorView::platformType() { return kPlatformTypeHWND; }

void EditorView::connectHostLoop() {}

void EditorView::disconnectHostLoop() {}

}  // namespace grizzlewick::vst3
