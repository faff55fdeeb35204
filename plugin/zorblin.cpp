// Construction, destruction and the fixed identity the effect reports to hosts.
#include "plugin/zorblin.h"

#include <cstring>

#include "dsp/float_mode.h"
#include "plugin/decimal_text.h"

namespace grizzlewick {
namespace {

constexpr int kWarmUpTicks = 32;
constexpr float kInitialCutoffHz = 5550.0f;
constexpr float kMapperInitial = 0.9166667f;  // 11/12

const char* const kCanDo[] = {"receiveVstEvents", "receiveVstMidiEvent", "plugAsChannelInsert",
                              "2in2out", "1in2out"};

}  // namespace

Zorblin::Zorblin(vst::audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    const ScopedFloatMode mode;  // the filters' warm-up is part of the sound
    // The filters run at a fixed working rate: the host's rate is never asked for, and a later
    // setSampleRate reaches only the base.
    workSampleRate = sampleRate < 44000.0f ? 44100.0f : sampleRate;

    for (CStateVariableFilter* f : {&preFilterL, &preFilterR, &postFilterL, &postFilterR})
        f->setup(kInitialCutoffHz, kFilterResonance, workSampleRate);
    for (int i = 0; i < kWarmUpTicks; ++i)
        for (CStateVariableFilter* f : {&preFilterL, &preFilterR, &postFilterL, &postFilterR})
            f->tick(0.0f);

    mapper = std::make_unique<Mossgate::Utility::CExpMapper>(kCutoffMinimumHz, kCutoffMaximumHz,
                                                             kMapperInitial);
    programsAreChunks(true);
    programs = std::make_unique<ProgramRecord[]>(kNumPrograms);
    setProgram(0);

    setNumInputs(kNumInputs);
    setNumOutputs(kNumOutputs);
    canProcessReplacing(true);
    setUniqueID(kUniqueId);

    for (int i = 0; i < kTableSize; ++i) table[i] = defaultTableEntry(i);
    tableIndex = 0;

    // Non-virtual here in effect: during construction this reaches our own setParameter.
    setDefaults();
}

Zorblin::~Zorblin() = default;  // programs, mapper and chunk are released by their owners

void Zorblin::resume() { wantEvents(1); }

bool Zorblin::getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) {
    if (index < 0 || index >= kNumOutputs) return false;
    // "Vstx %1d" with the output's number, counted from 1.
    constexpr char kPrefix[] = "Vstx ";
    std::memcpy(properties->label, kPrefix, sizeof kPrefix - 1);
    formatDecimal(index + 1, 1, properties->label + sizeof kPrefix - 1, sizeof(properties->label) - (sizeof kPrefix - 1));
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

bool Zorblin::getEffectName(char* name) {
    std::strcpy(name, kEffectName);
    return true;
}

bool Zorblin::getVendorString(char* text) {
    std::strcpy(text, kVendorString);
    return true;
}

bool Zorblin::getProductString(char* text) {
    std::strcpy(text, kProductString);
    return true;
}

vst::int32 Zorblin::getVendorVersion() { return kVendorVersion; }

vst::int32 Zorblin::canDo(char* text) {
    for (const char* known : kCanDo)
        if (std::strcmp(text, known) == 0) return 1;
    return -1;
}

vst::int32 Zorblin::getPlugCategory() { return kPlugCategory; }

}  // namespace grizzlewick
