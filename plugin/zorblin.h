// The effect proper: parameters, shaper table, filters, program and saved state, processing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dsp/coefficient_mailbox.h"
#include "dsp/exp_mapper.h"
#include "dsp/relaxed.h"
#include "dsp/shaper_levels.h"
#include "dsp/state_variable_filter.h"
#include "plugin/identity.h"
#include "plugin/parameters.h"
#include "plugin/program_record.h"
#include "plugin/state_chunk.h"
#include "plugin/vst/audio_effect.h"

namespace grizzlewick {

constexpr vst::int32 kStateChunkSize = state::kWordCount * 4;  // 564 bytes
constexpr float kFilterResonance = 0.15f;
constexpr float kCutoffMinimumHz = 21.533201f;  // one float step below 44100 / 2048
constexpr float kCutoffMaximumHz = 14700.0f;

// Parameters may be written by any thread while the audio thread reads them: each shared
// member is one 32-bit value written and read whole (Relaxed), and the filter coefficients
// travel through the mailbox.
class Zorblin : public vst::AudioEffectX {
public:
    // Host thread that creates the effect. Throws std::bad_alloc only (caught by the entry).
    explicit Zorblin(vst::audioMasterCallback audioMaster);
    ~Zorblin() override;

    // Host thread; renews the request for MIDI events, touches no processing state.
    void resume() override;

    // Audio thread; never allocates or locks. Here, in processEvents, setParameter and the
    // constructor the effect computes in its own floating-point mode (dsp/float_mode.h),
    // whatever the calling thread's.
    void processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) override;
    // Audio thread; never allocates or locks. MIDI controllers 70, 71, 72 move parameters 0-2.
    vst::int32 processEvents(vst::VstEvents* events) override;

    // Any thread; never blocks.
    void setParameter(vst::int32 index, float value) override;
    // Any thread; never blocks.
    float getParameter(vst::int32 index) override;
    // Any thread: all nine parameters back to their defaults, through the virtual setParameter.
    virtual void setDefaults();

    // Host UI thread: program and parameter texts (buffers of at least 9 bytes for the
    // parameter texts, 24 for the program name).
    void setProgram(vst::int32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(vst::int32 index, char* label) override;
    void getParameterDisplay(vst::int32 index, char* text) override;
    void getParameterName(vst::int32 index, char* text) override;
    static void intToText(vst::int32 value, char* text);

    // Host non-audio thread: the saved state. Never reads beyond byteSize.
    vst::int32 getChunk(void** data, bool isPreset) override;
    vst::int32 setChunk(void* data, vst::int32 byteSize, bool isPreset) override;

    // Any thread: fixed identity.
    bool getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    vst::int32 getVendorVersion() override;
    vst::int32 canDo(char* text) override;
    vst::int32 getPlugCategory() override;

    // --- Members, shared between threads as described above. ---
    Relaxed<std::int32_t> shaperStepL{-1};  // step of the latest shaped sample; -1: none yet
    Relaxed<std::int32_t> shaperStepR{-1};
    std::unique_ptr<ProgramRecord[]> programs;
    std::unique_ptr<unsigned char[]> chunk;  // the block the latest getChunk handed out

    Relaxed<float> preGain, prePan, postGain, shaperSw, wetDry;
    Relaxed<float> gainL, gainR;
    float workSampleRate = kWorkSampleRate;  // fixed at construction
    std::unique_ptr<Mossgate::Utility::CExpMapper> mapper;
    Relaxed<bool> preFilterOn{false}, postFilterOn{false};
    Relaxed<std::int32_t> preFilterType{0}, postFilterType{0};
    Relaxed<float> preCutoffHz, postCutoffHz;
    Relaxed<float> preFilterTypeValue, postFilterTypeValue, preCutoffValue, postCutoffValue;

    // Tests only, no host reaches it: called at the start of each run of a block, with the
    // run's first frame, before the run reads the parameters, so that a test can change them
    // there as another thread might. Audio thread, inside processReplacing; null in every host.
    using RunStartHook = void (*)(void* context, int frame);
    RunStartHook runStartHook = nullptr;
    void* runStartContext = nullptr;

    // Audio-thread state: coefficients arrive through filterMailbox.
    CStateVariableFilter preFilterL, preFilterR, postFilterL, postFilterR;
    Relaxed<std::int32_t> tableIndex{0};
    std::array<Relaxed<std::int32_t>, kTableSize> table;

protected:
    // Any thread: recomputes the four filters' coefficients and publishes them.
    void updateFilters();

private:
    struct RunSettings;
    class Block;  // one block through the chain (zorblin_process.cpp)
    void updateGains();
    void setFilterType(Relaxed<float>& stored, Relaxed<std::int32_t>& type, Relaxed<bool>& on,
                       float value);
    // Audio thread: the parameters and any new filter coefficients, at the start of a run.
    void takeRunSettings(RunSettings& settings);

    CoefficientMailbox filterMailbox;
    std::uint32_t filterGenerationSeen = 0;  // audio thread only
    ShaperLevels shaperLevels;               // audio thread only: the table as of this block
};

}  // namespace grizzlewick
