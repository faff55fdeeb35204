// The VST 2.4 binary interface: the layouts, numbers and calling convention that every
// host and plug-in agree on. Plain C-compatible types only; nothing here knows of our effect.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has several calling conventions, and a mismatch between caller and callee
// corrupts the stack. 64-bit Windows defines _WIN32 too, hence the second test.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

namespace grizzlewick::vst {

using int16 = std::int16_t;
using int32 = std::int32_t;
using intptr = std::intptr_t;

// Declared ahead because the function types below take a pointer to the record, while the record
// itself holds pointers of those types.
struct AEffect;

using audioMasterCallback = intptr(VSTCALLBACK*)(AEffect*, int32 opcode, int32 index, intptr value,
                                                 void* ptr, float opt);
using AEffectDispatcherProc = intptr(VSTCALLBACK*)(AEffect*, int32 opcode, int32 index,
                                                   intptr value, void* ptr, float opt);
using AEffectProcessProc = void(VSTCALLBACK*)(AEffect*, float** inputs, float** outputs,
                                              int32 sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALLBACK*)(AEffect*, double** inputs, double** outputs,
                                                    int32 sampleFrames);
using AEffectSetParameterProc = void(VSTCALLBACK*)(AEffect*, int32 index, float value);
using AEffectGetParameterProc = float(VSTCALLBACK*)(AEffect*, int32 index);

// Packs four characters with the first in the highest byte. Each goes through unsigned char, or a
// negative char would sign-extend and overwrite the bytes above it.
constexpr int32 fourCC(char a, char b, char c, char d) {
    return static_cast<int32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Works out to 0x56737450.
constexpr int32 kEffectMagic = fourCC('V', 's', 't', 'P');

#pragma pack(push, 8)
// The record shared with the host, which reads and calls through it directly. Field order, types
// and the packing of 8 are binary contract: moving or resizing one field shifts those after it for
// hosts already built.
struct AEffect {
    int32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // deprecated accumulating entry
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32 numPrograms;
    int32 numParams;
    int32 numInputs;
    int32 numOutputs;
    // EffFlags bits joined by OR.
    int32 flags;
    intptr resvd1;
    intptr resvd2;
    int32 initialDelay;
    int32 realQualities;
    int32 offQualities;
    float ioRatio;
    // The AudioEffect that owns this record; the entry functions cast it back to reach the object.
    void* object;
    void* user;
    int32 uniqueID;
    int32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Edges, not position and size: the width is right - left. Note that top comes before left.
struct ERect {
    int16 top, left, bottom, right;
};

// The general form of an event. Its first four fields match VstMidiEvent, so read type first and
// cast to the specific struct only when it agrees.
struct VstEvent {
    int32 type;
    int32 byteSize;
    int32 deltaFrames;
    int32 flags;
    char data[16];
};

struct VstEvents {
    int32 numEvents;
    intptr reserved;
    // sizeof(VstEvents) counts only two pointers, so a list of five events needs room for three
    // more. Loops must be bounded by numEvents, not by the declared length.
    VstEvent* events[2];  // variable length: numEvents entries
};

// Overlays VstEvent: after the four shared fields come 16 bytes, the same room as data there.
struct VstMidiEvent {
    int32 type;
    int32 byteSize;
    int32 deltaFrames;
    int32 flags;
    int32 noteLength;
    int32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstPinProperties {
    char label[64];
    int32 flags;
    int32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// Six bytes of fields, padded to 8 by the alignment of character.
struct VstKeyCode {
    int32 character;
    unsigned char virt;
    unsigned char modifier;
};
#pragma pack(pop)

// With 8-byte pointers: ten pointer-sized fields (80), twelve 4-byte fields (48), future (56) and
// two 4-byte gaps, after magic and after flags, make 192. With 4-byte pointers there are no gaps:
// 40 + 48 + 56 = 144.
static_assert(sizeof(void*) == 8 ? sizeof(AEffect) == 192 : sizeof(AEffect) == 144,
              "AEffect layout");
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");
static_assert(sizeof(ERect) == 8, "ERect layout");

// Each value is a single bit, so flags can be set and cleared independently of one another. The
// positions are fixed by the interface, gaps included.
enum EffFlags : int32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Numbered implicitly from 0, so a name's position is its opcode. Names this effect does not
// handle must stay, since removing one would renumber those behind it.
enum EffOpcodes : int32 {
    effOpen = 0, effClose, effSetProgram, effGetProgram, effSetProgramName, effGetProgramName,
    effGetParamLabel, effGetParamDisplay, effGetParamName, effGetVu, effSetSampleRate,
    effSetBlockSize, effMainsChanged, effEditGetRect, effEditOpen, effEditClose, effEditDraw,
    effEditMouse, effEditKey, effEditIdle, effEditTop, effEditSleep, effIdentify, effGetChunk,
    effSetChunk, effProcessEvents, effCanBeAutomated, effString2Parameter,
    effGetNumProgramCategories, effGetProgramNameIndexed, effCopyProgram, effConnectInput,
    effConnectOutput, effGetInputProperties, effGetOutputProperties, effGetPlugCategory,
    effGetCurrentPosition, effGetDestinationBuffer, effOfflineNotify, effOfflinePrepare,
    effOfflineRun, effProcessVarIo, effSetSpeakerArrangement, effSetBlockSizeAndSampleRate,
    effSetBypass, effGetEffectName, effGetErrorText, effGetVendorString, effGetProductString,
    effGetVendorVersion, effVendorSpecific, effCanDo, effGetTailSize, effIdle, effGetIcon,
    effSetViewPosition, effGetParameterProperties, effKeysRequired, effGetVstVersion,
    effEditKeyDown, effEditKeyUp, effSetEditKnobMode, effGetMidiProgramName,
    effGetCurrentMidiProgram, effGetMidiProgramCategory, effHasMidiProgramsChanged,
    effGetMidiKeyName, effBeginSetProgram, effEndSetProgram, effGetSpeakerArrangement,
    effShellGetNextPlugin, effStartProcess, effStopProcess, effSetTotalSampleToProcess,
    effSetPanLaw, effBeginLoadBank, effBeginLoadProgram, effSetProcessPrecision,
    effGetNumMidiInputChannels, effGetNumMidiOutputChannels,
};
// Catches a name dropped or added above, which would move the last number. Two names swapped would
// still pass.
static_assert(effGetNumMidiOutputChannels == 79, "opcode numbering");

// Numbered explicitly because only some opcodes are listed: 5, 9 to 12 and 14, for instance, are
// left out.
enum AudioMasterOpcodes : int32 {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Counts from 1, so the type of a zeroed event matches none of these.
enum VstEventTypes : int32 {
    kVstMidiType = 1, kVstAudioType, kVstVideoType, kVstParameterType, kVstTriggerType,
    kVstSysExType,
};

enum VstPinFlags : int32 {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// Numbered by position like the opcodes, ending with 11 for kPlugCategGenerator; append rather
// than insert.
enum VstPlugCategory : int32 {
    kPlugCategUnknown = 0, kPlugCategEffect, kPlugCategSynth, kPlugCategAnalysis,
    kPlugCategMastering, kPlugCategSpacializer, kPlugCategRoomFx, kPlugSurroundFx,
    kPlugCategRestoration, kPlugCategOfflineProcess, kPlugCategShell, kPlugCategGenerator,
};

// The first two lengths count the terminating zero differently: a program name buffer is 24 bytes
// for 23 characters, while a parameter text needs 8 + 1 = 9 bytes.
enum VstStringLengths : int32 {
    kVstMaxProgNameLen = 24,  // including the terminating zero
    kVstMaxParamStrLen = 8,   // plus the terminating zero
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
};

// Version 2.4 written as a four-digit decimal number.
constexpr int32 kVstVersion = 2400;

}  // namespace grizzlewick::vst
