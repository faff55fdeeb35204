// The module's editor.
#include "plugin/editor_factory.h"

#include "editor/ad_editor.h"

namespace grizzlewick {

vst::AEffEditor* createEditor(vst::AudioEffect* effect) {
    return new ADEditor(effect);  // registers itself with the effect, which deletes it
}

}  // namespace grizzlewick
