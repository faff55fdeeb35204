// The module's editor until the real one lands: none.
#include "plugin/editor_factory.h"

namespace grizzlewick {
vst::AEffEditor* createEditor(vst::AudioEffect*) { return nullptr; }
}  // namespace grizzlewick
