// Processing: bus arrangements, the processing set-up, the per-call data with its buffers and
// the parameter changes the host sends along with each block.
#pragma once

#include "plugin/vst3/factory_interfaces.h"

namespace grizzlewick::vst3 {

constexpr SpeakerArrangement kStereo = 0x3;  // left 1, right 2
// A single bit of its own, not the left bit of kStereo, so a mono bus never equals half of a
// stereo one. The braces make the shift happen in SpeakerArrangement's type, not in int.
constexpr SpeakerArrangement kMono = SpeakerArrangement{1} << 19;
constexpr int32 kSample32 = 0;
// Named for completeness of the set: canProcessSampleSize and setupProcessing refuse it, and
// process treats such a call as having no audio to work on.
constexpr int32 kSample64 = 1;
constexpr int32 kRealtime = 0;
constexpr int32 kPrefetch = 1;
constexpr int32 kOffline = 2;

// Three int32 fields end at byte 12; the double's alignment adds 4 bytes of padding, putting
// sampleRate at 16.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // With two channels both silent the value is (1 << 2) − 1 = 3. After real processing the
    // effect writes 0, claiming no silence.
    uint64 silenceFlags;  // bit c: channel c is silent
    // Both members share one pointer; symbolicSampleSize in ProcessData says which is valid, so
    // check it before reading either.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

class IParamValueQueue : public FUnknown {
public:
    static constexpr Uid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
    virtual ParamID GRZ_VST3_METHOD getParameterId() = 0;
    virtual int32 GRZ_VST3_METHOD getPointCount() = 0;
    // May fail for a single point; processWithChanges then skips that point and goes on to the
    // next.
    virtual tresult GRZ_VST3_METHOD getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult GRZ_VST3_METHOD addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr Uid iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
    virtual int32 GRZ_VST3_METHOD getParameterCount() = 0;
    // Callers must expect null, which processWithChanges skips.
    virtual IParamValueQueue* GRZ_VST3_METHOD getParameterData(int32 index) = 0;
    virtual IParamValueQueue* GRZ_VST3_METHOD addParameterData(const ParamID& id, int32& index) = 0;
};

class IEventList;      // events: this effect has no event buses
struct ProcessContext;  // transport: not used

// Five int32 fields take 20 bytes, then seven pointers follow. On 64-bit targets 4 bytes of
// padding put inputs at 24 and the size at 24 + 56 = 80; with 4-byte pointers it is 20 + 28 = 48.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // Can be 0 when a host only delivers parameter changes; process still applies them.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

static_assert(sizeof(void*) == 8 ? sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16 &&
                                       sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
                                       sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24
                                 : sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16 &&
                                       sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
                                       sizeof(ProcessData) == 48 && offsetof(ProcessData, inputs) == 20,
              "processing structures as 64-bit targets and 32-bit Windows lay them out");

// The method order is binary contract here too. setupProcessing comes before process, since it
// gives the effect its sample rate and largest block.
class IAudioProcessor : public FUnknown {
public:
    static constexpr Uid iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
    virtual tresult GRZ_VST3_METHOD setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                       SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult GRZ_VST3_METHOD getBusArrangement(int32 direction, int32 index, SpeakerArrangement& arrangement) = 0;
    virtual tresult GRZ_VST3_METHOD canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 GRZ_VST3_METHOD getLatencySamples() = 0;
    virtual tresult GRZ_VST3_METHOD setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult GRZ_VST3_METHOD setProcessing(TBool state) = 0;
    virtual tresult GRZ_VST3_METHOD process(ProcessData& data) = 0;
    virtual uint32 GRZ_VST3_METHOD getTailSamples() = 0;
};

}  // namespace grizzlewick::vst3
