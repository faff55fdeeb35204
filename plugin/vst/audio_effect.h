// Our VST 2.4 effect base: owns the effect record, turns the host's dispatcher calls into
// virtual operations and wraps the host callback. Effects derive from AudioEffectX.
#pragma once

#include "plugin/vst/aeff_editor.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick::vst {

class AudioEffect {
public:
    // Host thread that creates the effect.
    AudioEffect(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);
    // Host thread that closes the effect; deletes the editor.
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() const { return editor; }
    // Called by the editor's constructor; sets effFlagsHasEditor.
    void setEditor(AEffEditor* newEditor);

    // Dispatcher routing, any host thread. Never throws into the host.
    virtual intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32 size) { blockSize = size; }

    // Audio thread; never allocates or locks. The base does nothing.
    virtual void processReplacing(float**, float**, int32) {}
    // Audio thread; the base does nothing.
    virtual void processDoubleReplacing(double**, double**, int32) {}

    virtual void setParameter(int32, float) {}
    virtual float getParameter(int32) { return 0.0f; }
    // Host or UI thread: sets the parameter and reports it to the host as automation.
    virtual void setParameterAutomated(int32 index, float value);

    virtual int32 getProgram() { return curProgram; }
    virtual void setProgram(int32 program) { curProgram = program; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(int32, char* label) { *label = 0; }
    virtual void getParameterDisplay(int32, char* text) { *text = 0; }
    virtual void getParameterName(int32, char* text) { *text = 0; }
    virtual int32 getChunk(void**, bool /*isPreset*/) { return 0; }
    virtual int32 setChunk(void*, int32 /*byteSize*/, bool /*isPreset*/) { return 0; }

    // Configuration, used by constructors.
    void setUniqueID(int32 id) { cEffect.uniqueID = id; }
    void setNumInputs(int32 n) { cEffect.numInputs = n; }
    void setNumOutputs(int32 n) { cEffect.numOutputs = n; }
    void canProcessReplacing(bool state = true);
    void programsAreChunks(bool state = true);

    // Host services.
    int32 getMasterVersion();
    void masterIdle();
    virtual void beginEdit(int32 index);
    virtual void endEdit(int32 index);

protected:
    intptr callHost(int32 opcode, int32 index = 0, intptr value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
    void setFlag(int32 flag, bool state);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    int32 blockSize = 1024;
    int32 numPrograms;
    int32 numParams;
    int32 curProgram = 0;
    AEffect cEffect;
};

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) override;

    // Audio thread, ahead of the block the events concern.
    virtual int32 processEvents(VstEvents*) { return 0; }
    virtual bool getInputProperties(int32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32, VstPinProperties*) { return false; }
    virtual bool getProgramNameIndexed(int32, int32, char*) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual int32 getVendorVersion() { return 0; }
    virtual int32 canDo(char*) { return 0; }
    virtual int32 getPlugCategory() { return kPlugCategUnknown; }
    virtual int32 getVstVersion() { return kVstVersion; }

    // Asks the host for MIDI events (filter 1: all channels).
    void wantEvents(int32 filter = 1);
};

}  // namespace grizzlewick::vst
