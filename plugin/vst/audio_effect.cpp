/*
 * Connects the C record a host holds to a C++ effect object. The constructor fills the record with
 * plain functions and a pointer to the object; each host call recovers the object from that
 * pointer and goes on to a virtual method. Dispatcher requests reach AudioEffectX first, which
 * passes what it does not handle to AudioEffect. Calls to the host take the opposite way, through
 * the stored callback. The object, its record and its registered editor end together when the host
 * sends effClose.
 */
#include "plugin/vst/audio_effect.h"

#include <cstring>
#include <new>

namespace grizzlewick::vst {
namespace {

// The constructor stores an AudioEffect pointer in object, and the cast from void* must name that
// same type; storing a derived pointer instead could give a wrong address.
AudioEffect* self(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

// The record's entries. Host threads call them; none lets an exception reach the host.
intptr VSTCALLBACK dispatchThunk(AEffect* e, int32 opcode, int32 index, intptr value, void* ptr,
                                 float opt) {
    // The interface is C, so an exception has no defined way through the host's frames. After
    // effClose the object and the record e points to are gone, so nothing here may use e once the
    // dispatcher returns.
    try {
        return self(e)->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

// The accumulating entry is deprecated; it does nothing.
void VSTCALLBACK processThunk(AEffect*, float**, float**, int32) {}

void VSTCALLBACK processReplacingThunk(AEffect* e, float** in, float** out, int32 frames) {
    self(e)->processReplacing(in, out, frames);
}

void VSTCALLBACK processDoubleThunk(AEffect* e, double** in, double** out, int32 frames) {
    self(e)->processDoubleReplacing(in, out, frames);
}

void VSTCALLBACK setParameterThunk(AEffect* e, int32 index, float value) {
    self(e)->setParameter(index, value);
}

float VSTCALLBACK getParameterThunk(AEffect* e, int32 index) {
    return self(e)->getParameter(index);
}

}  // namespace

// Runs before the derived editor is built, so setEditor must only store the pointer and not call
// the editor's virtual methods. Registering also hands over ownership: the effect deletes the
// editor, which therefore has to come from new. A null effect leaves it unregistered.
AEffEditor::AEffEditor(AudioEffect* effectToEdit) : effect(effectToEdit) {
    if (effect) effect->setEditor(this);
}

AudioEffect::AudioEffect(audioMasterCallback master, int32 programs, int32 params)
    : audioMaster(master), numPrograms(programs), numParams(params) {
    // Must come before the assignments below. It leaves the flags, reserved fields and future
    // bytes at zero, and setFlag later builds on those flags.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchThunk;
    cEffect.process = processThunk;
    cEffect.setParameter = setParameterThunk;
    cEffect.getParameter = getParameterThunk;
    // The counts are held twice: here for the host to read, and in the members for the
    // dispatcher's range checks.
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    // Starting values; a derived constructor replaces them through setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingThunk;
    cEffect.processDoubleReplacing = processDoubleThunk;
}

// The derived effect's destructor has already finished here, so an editor's destructor must not
// rely on anything the derived effect owned.
AudioEffect::~AudioEffect() { delete editor; }

// Keeps the flag in step with the pointer, null included. An editor that is replaced is not
// deleted here.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

// Touches only the given bit: with flags 0x11, clearing effFlagsHasEditor leaves 0x10.
void AudioEffect::setFlag(int32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
void AudioEffect::programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }

// Passes the record so that the host can tell which effect is calling. Without a callback the
// answer is 0, which callers cannot tell from a host's own 0.
intptr AudioEffect::callHost(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

int32 AudioEffect::getMasterVersion() {
    // Asked before the record is handed over: hosts expect no effect pointer here.
    return audioMaster ? static_cast<int32>(audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0))
                       : 0;
}

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }
// Brackets one user gesture: beginEdit goes before its first setParameterAutomated and endEdit
// after its last, with the same index.
void AudioEffect::beginEdit(int32 index) { callHost(audioMasterBeginEdit, index); }
void AudioEffect::endEdit(int32 index) { callHost(audioMasterEndEdit, index); }

// The effect takes the value before the host hears of it, so a host that reads the parameter back
// during the callback finds the change made. Changes the host makes itself enter by setParameter
// and are not reported back.
void AudioEffect::setParameterAutomated(int32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

intptr AudioEffect::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            // Destroys the object in the middle of its own method. No member may be touched
            // afterwards, so the reply is a constant.
            delete this;
            return 1;
        case effSetProgram:
            // Compared at full width before narrowing; on a 64-bit host 4294967296 would otherwise
            // turn into program 0.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<int32>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (text) setProgramName(text);
            return 0;
        case effGetProgramName:
            if (text) getProgramName(text);
            return 0;
        case effGetParamLabel:
            if (text) getParameterLabel(index, text);
            return 0;
        case effGetParamDisplay:
            if (text) getParameterDisplay(index, text);
            return 0;
        case effGetParamName:
            if (text) getParameterName(index, text);
            return 0;
        case effSetSampleRate:
            // The rate is the one setting here that arrives in opt; the block size comes in value.
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<int32>(value));
            return 0;
        case effMainsChanged:
            if (value)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            // ptr is the address of the host's ERect pointer, which the editor fills in.
            if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            return 0;
        case effEditOpen:
            return editor ? (editor->open(ptr) ? 1 : 0) : 0;
        case effEditClose:
            if (editor) editor->close();
            return 0;
        case effEditIdle:
            // Calls hostIdle rather than idle, so that a toolkit can pump its window events before
            // the idle pass.
            if (editor) editor->hostIdle();
            return 0;
        case effGetChunk:
            // ptr receives the address of the data and the return value is its size in bytes. A
            // nonzero index asks for a single program instead of the whole bank.
            return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk:
            return setChunk(ptr, static_cast<int32>(value), index != 0);
        default:
            return 0;
    }
}

intptr AudioEffectX::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents:
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            // With 9 parameters, indices 0 to 8 answer 1.
            return (index >= 0 && index < numParams) ? 1 : 0;
        case effGetProgramNameIndexed:
            // The category travels in value and the program number in index.
            return text ? (getProgramNameIndexed(static_cast<int32>(value), index, text) ? 1 : 0) : 0;
        case effGetInputProperties:
            return ptr ? (getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0) : 0;
        case effGetOutputProperties:
            return ptr ? (getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0) : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effGetEffectName:
            return text ? (getEffectName(text) ? 1 : 0) : 0;
        case effGetVendorString:
            return text ? (getVendorString(text) ? 1 : 0) : 0;
        case effGetProductString:
            return text ? (getProductString(text) ? 1 : 0) : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effCanDo:
            // Passed on unreduced, unlike the yes-or-no replies around it, because a negative
            // answer is a definite no while 0 means unknown.
            return text ? canDo(text) : 0;
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
        case effEditKeyUp:
            if (editor) {
                // opt carries the modifier bits as a small float; anything else counts as none.
                unsigned char modifiers = (opt >= 0.0f && opt < 256.0f) ? static_cast<unsigned char>(opt) : 0;
                // The character comes in index and the virtual key in the low byte of value. NaN
                // fails the range test above and so counts as no modifiers.
                VstKeyCode key{index, static_cast<unsigned char>(value), modifiers};
                bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
                return used ? 1 : 0;
            }
            return 0;
        case effSetEditKnobMode:
            return editor ? (editor->setKnobMode(static_cast<int32>(value)) ? 1 : 0) : 0;
        default:
            // Open, close, parameters, chunks and the editor window are handled in the base, so an
            // override has to keep forwarding what it does not know.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// The filter goes in the value argument; index stays 0.
void AudioEffectX::wantEvents(int32 filter) { callHost(audioMasterWantMidi, 0, filter); }

}  // namespace grizzlewick::vst
