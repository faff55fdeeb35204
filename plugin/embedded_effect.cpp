/*
 * Drives one effect instance through its record: most calls become an opcode for the dispatcher,
 * while audio and parameter values go through the record's own functions. The constructor stores
 * the wrapper in the record's `user`, and the static hostCallback finds it there again, so edits
 * made in the editor travel back from the effect to the listener. A few calls go past the record
 * to the effect object or its editor. editorOpen follows the editor window, so that idling and
 * closing do nothing without one.
 */
#include "plugin/embedded_effect.h"

#include <new>

#include "plugin/parameter_text.h"
#include "plugin/state_chunk.h"
#include "plugin/vst/audio_effect.h"
#include "plugin/zorblin_edit.h"

namespace grizzlewick {
namespace {

// The cast is unchecked: `object` has to hold a pointer that was stored as an AudioEffect.
vst::AudioEffect* object(vst::AEffect* effect) { return static_cast<vst::AudioEffect*>(effect->object); }

}  // namespace

// The effect is made first and the wrapper around it second, so callbacks during its construction
// find no wrapper.
std::unique_ptr<EmbeddedEffect> EmbeddedEffect::create() {
    vst::AudioEffect* made = createEffectInstance(&EmbeddedEffect::hostCallback);
    if (!made) return nullptr;
    EmbeddedEffect* wrapper = new (std::nothrow) EmbeddedEffect(made->getAeffect());
    if (!wrapper) {
        // No wrapper exists whose destructor could close the effect, so it is closed here through
        // its own dispatcher; otherwise it would leak.
        made->dispatcher(vst::effClose, 0, 0, nullptr, 0.0f);
        return nullptr;
    }
    return std::unique_ptr<EmbeddedEffect>(wrapper);
}

// The record keeps this address until the destructor clears it, so the wrapper must stay where it
// was built.
EmbeddedEffect::EmbeddedEffect(vst::AEffect* made) : effect(made) { effect->user = this; }

EmbeddedEffect::~EmbeddedEffect() {
    // Comes before `user` is cleared: what the effect reports while its window closes still
    // reaches the listener, which must therefore be alive or have been set to null by then.
    closeEditor();
    effect->user = nullptr;  // nothing the effect says while closing reaches us any more
    dispatch(vst::effClose);  // deletes the effect and its editor
}

vst::intptr EmbeddedEffect::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr,
                                     float opt) const {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// The calls the effect makes on its host. Before the constructor returns (and while closing)
// `user` is null: the effect only asks for the version and for MIDI then.
vst::intptr VSTCALLBACK EmbeddedEffect::hostCallback(vst::AEffect* effect, vst::int32 opcode,
                                                     vst::int32 index, vst::intptr, void*, float opt) {
    // Answered before the wrapper is looked up, since the effect asks for it while there is none.
    if (opcode == vst::audioMasterVersion) return vst::kVstVersion;
    EmbeddedEffect* self = effect ? static_cast<EmbeddedEffect*>(effect->user) : nullptr;
    // Without a listener the edit is only not passed on; 0 is also the answer to opcodes not
    // handled below.
    if (!self || !self->listener) return 0;
    switch (opcode) {
        case vst::audioMasterBeginEdit:
            self->listener->beginEdit(index);
            return 1;
        case vst::audioMasterAutomate:
            self->listener->performEdit(index, opt);
            return 1;
        case vst::audioMasterEndEdit:
            self->listener->endEdit(index);
            return 1;
        default:
            return 0;
    }
}

void EmbeddedEffect::setSampleRate(double rate) {
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

// The frame count travels in the dispatcher's value argument, with index 0; the sample rate above
// uses the float one.
void EmbeddedEffect::setMaxBlockSize(std::int32_t frames) { dispatch(vst::effSetBlockSize, 0, frames); }

void EmbeddedEffect::setActive(bool active) { dispatch(vst::effMainsChanged, 0, active ? 1 : 0); }

void EmbeddedEffect::process(const float* const* inputs, float* const* outputs, std::int32_t frames) {
    if (frames <= 0 || !inputs || !outputs) return;
    // One loop can check both sides because kNumInputs and kNumOutputs are both 2. A single null
    // channel drops the whole block and leaves the outputs as they were.
    for (int channel = 0; channel < kNumInputs; ++channel)
        if (!inputs[channel] || !outputs[channel]) return;
    // The chain reads each frame's inputs before it writes that frame's outputs, so in-place
    // buffers are fine; the record's entry only lacks the const.
    effect->processReplacing(effect, const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
}

void EmbeddedEffect::midiMessage(const unsigned char (&bytes)[3]) {
    vst::VstMidiEvent midi{};
    midi.type = vst::kVstMidiType;
    midi.byteSize = sizeof midi;
    for (int i = 0; i < 3; ++i) midi.midiData[i] = static_cast<char>(bytes[i]);
    // The list and its event live on this stack frame, which spares an allocation on the audio
    // thread; the pointers are good only until dispatch returns.
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&midi);
    dispatch(vst::effProcessEvents, 0, 0, &list);
}

void EmbeddedEffect::setParameter(std::int32_t index, float value) { effect->setParameter(effect, index, value); }

float EmbeddedEffect::getParameter(std::int32_t index) const { return effect->getParameter(effect, index); }

void EmbeddedEffect::parameterName(std::int32_t index, char (&text)[kParameterTextSize]) {
    // Emptied first, so the caller reads "" and not old memory if the effect writes nothing.
    text[0] = 0;
    dispatch(vst::effGetParamName, index, 0, text);
}

void EmbeddedEffect::parameterLabel(std::int32_t index, char (&text)[kParameterTextSize]) {
    text[0] = 0;
    dispatch(vst::effGetParamLabel, index, 0, text);
}

void EmbeddedEffect::parameterDisplay(std::int32_t index, char (&text)[kParameterTextSize]) {
    text[0] = 0;
    dispatch(vst::effGetParamDisplay, index, 0, text);
}

bool EmbeddedEffect::parameterText(std::int32_t index, float value, char (&text)[kParameterTextSize]) {
    static_assert(kParameterTextSize >= kValueTextSize, "room for a value text");
    text[0] = 0;
    // Uses the effect's own mapper, so the text follows the same mapping as the module's. The
    // downcast holds only while createEffectInstance builds a Zorblin.
    return parameterValueText(index, value, *static_cast<Zorblin*>(object(effect))->mapper, text);
}

bool EmbeddedEffect::parameterValue(std::int32_t index, const char* text, float& value) {
    return parameterValueFromText(index, text, *static_cast<Zorblin*>(object(effect))->mapper, value);
}

std::int32_t EmbeddedEffect::saveState(const void** data) {
    void* block = nullptr;
    // The effect sets `block` to memory it keeps, so the caller copies what it needs and does not
    // free it.
    const auto size = static_cast<std::int32_t>(dispatch(vst::effGetChunk, 0, 0, &block));
    *data = size > 0 ? block : nullptr;
    return size > 0 ? size : 0;
}

bool EmbeddedEffect::restoreState(const void* data, std::int32_t size) {
    // A preset file or project that is damaged or another plug-in's must not cost the user
    // the settings they have, so it never reaches the effect, which would reset them.
    if (!state::isReadable(static_cast<const unsigned char*>(data), size)) return false;
    // The effect only reads the block; the dispatcher's parameter lacks the const.
    dispatch(vst::effSetChunk, 0, size, const_cast<void*>(data));
    // True means that the block passed the check and was handed over; the dispatcher's own answer
    // is not looked at.
    return true;
}

bool EmbeddedEffect::editorSize(int& width, int& height) {
    vst::ERect* rect = nullptr;
    // Needs both a nonzero answer and a rectangle; on failure width and height stay untouched.
    if (!dispatch(vst::effEditGetRect, 0, 0, &rect) || !rect) return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

bool EmbeddedEffect::openEditor(void* parent) {
    // Reopening, perhaps under another parent, closes the old window first, so that one close
    // matches each successful open.
    if (editorOpen) closeEditor();
    // If opening fails the flag stays false, and later idle and close calls send nothing.
    editorOpen = dispatch(vst::effEditOpen, 0, 0, parent) != 0;
    return editorOpen;
}

void* EmbeddedEffect::editorWindow() const {
    vst::AEffEditor* editor = object(effect)->getEditor();
    // The editor object can exist while its window is closed, so both are checked.
    return editorOpen && editor ? editor->getWindow() : nullptr;
}

int EmbeddedEffect::editorEventSource() const {
    vst::AEffEditor* editor = object(effect)->getEditor();
    return editorOpen && editor ? editor->getEventSource() : -1;
}

void EmbeddedEffect::idleEditor() {
    if (editorOpen) dispatch(vst::effEditIdle);
}

void EmbeddedEffect::closeEditor() {
    if (!editorOpen) return;
    dispatch(vst::effEditClose);
    editorOpen = false;
}

void EmbeddedEffect::showParameter(std::int32_t index, float value) {
    // Does not depend on editorOpen: an editor whose window is closed is given the value too.
    if (vst::AEffEditor* editor = object(effect)->getEditor()) editor->setParameter(index, value);
}

void EmbeddedEffect::setEditListener(EditListener* newListener) { listener = newListener; }

}  // namespace grizzlewick
