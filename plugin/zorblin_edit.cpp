#include "plugin/zorblin_edit.h"

#include <new>

#include "plugin/editor_factory.h"

namespace grizzlewick {

ZorblinEdit::ZorblinEdit(vst::audioMasterCallback audioMaster) : Zorblin(audioMaster) {
    createEditor(this);  // registers itself; the base deletes it with the effect
    wantEvents(1);
}

ZorblinEdit::~ZorblinEdit() = default;

void ZorblinEdit::setParameter(vst::int32 index, float value) {
    Zorblin::setParameter(index, value);
    if (editor) editor->setParameter(index, value);
}

// Both classes answer the name requests with the same texts: Zorblin's.
bool ZorblinEdit::getEffectName(char* name) { return Zorblin::getEffectName(name); }

bool ZorblinEdit::getProductString(char* text) { return Zorblin::getProductString(text); }

vst::AudioEffect* createEffectInstance(vst::audioMasterCallback audioMaster) {
    try {
        return new ZorblinEdit(audioMaster);
    } catch (...) {  // out of memory for the effect, its editor or its stores
        return nullptr;
    }
}

}  // namespace grizzlewick
