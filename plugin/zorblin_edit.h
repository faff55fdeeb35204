// The effect as hosts get it: Zorblin plus its editor, which follows every parameter change.
#pragma once

#include "plugin/zorblin.h"

namespace grizzlewick {

class ZorblinEdit : public Zorblin {
public:
    // Host thread that creates the effect.
    explicit ZorblinEdit(vst::audioMasterCallback audioMaster);
    ~ZorblinEdit() override;

    // Any thread; never blocks. Stores the value, then tells the editor.
    void setParameter(vst::int32 index, float value) override;
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
};

// Host thread: a new effect, or null if it cannot be allocated.
vst::AudioEffect* createEffectInstance(vst::audioMasterCallback audioMaster);

}  // namespace grizzlewick
