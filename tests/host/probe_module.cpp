// A VST 2.4 module that shows what a host did to it, for the host tool's tests.
//
// Identity 'GzPb', version 7, 2 in / 2 out, program chunks, three parameters: 0 "Gain"
// (output = input * 2 * value), 1 "Twin" and 2 " twin " (names that only differ in case and
// blanks, for the ambiguous-name error). What the host did shows in the audio:
//   - every MIDI event of a block is written into the output at its deltaFrames:
//     left = 1000 + MIDI channel (1..16), right = 1000 + controller + value / 128;
//   - if processReplacing arrives out of order (before effOpen, rate or block size, outside
//     effMainsChanged 1 .. 0, or with more frames than the block size) every output sample is
//     -7777.
// The chunk is 16 bytes: 'PRB1' and the three parameter values as native floats.
// Environment: GRZ_PROBE_REFUSE makes the entry point return null; GRZ_PROBE_NO_REPLACING
// clears effFlagsCanReplacing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin/vst/aeffect.h"

namespace grizzlewick::testing {
namespace {

using namespace vst;

constexpr int kParams = 3;
constexpr int kMaxEvents = 256;
constexpr float kOrderFault = -7777.0f;

struct Probe {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float params[kParams] = {0.5f, 0.0f, 0.0f};
    bool opened = false, rateSet = false, blockSet = false, running = false;
    intptr blockSize = 0;
    int pending = 0;
    VstMidiEvent events[kMaxEvents];
    unsigned char chunk[16] = {};
};

Probe* probeOf(AEffect* e) { return static_cast<Probe*>(e->object); }

void copy(void* ptr, const char* text, std::size_t max) {
    std::strncpy(static_cast<char*>(ptr), text, max - 1);
    static_cast<char*>(ptr)[max - 1] = '\0';
}

intptr dispatcher(AEffect* e, int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    Probe* p = probeOf(e);
    switch (opcode) {
        case effOpen: p->opened = true; return 0;
        case effClose: delete p; return 0;
        case effSetSampleRate: p->rateSet = opt > 0.0f; return 0;
        case effSetBlockSize: p->blockSet = value > 0; p->blockSize = value; return 0;
        case effMainsChanged: p->running = value != 0; return 0;
        case effGetProgramName: copy(ptr, "Probe", kVstMaxProgNameLen); return 0;
        case effGetParamName: {
            static const char* const kNames[kParams] = {"Gain", "Twin", " twin "};
            if (index >= 0 && index < kParams) copy(ptr, kNames[index], kVstMaxParamStrLen + 1);
            return 0;
        }
        case effGetParamLabel:
            if (index == 0) copy(ptr, "x", kVstMaxParamStrLen + 1);
            return 0;
        case effGetParamDisplay:
            if (index >= 0 && index < kParams) {
                char text[32];
                std::snprintf(text, sizeof text, "%.3f", static_cast<double>(index == 0 ? 2.0f * p->params[0] : p->params[index]));
                copy(ptr, text, kVstMaxParamStrLen + 1);
            }
            return 0;
        case effGetEffectName: copy(ptr, "Probe", kVstMaxEffectNameLen); return 1;
        case effGetVendorString: copy(ptr, "Grizzlewick tests", kVstMaxVendorStrLen); return 1;
        case effGetProductString: copy(ptr, "Host probe", kVstMaxProductStrLen); return 1;
        case effGetVendorVersion: return 7;
        case effGetPlugCategory: return kPlugCategEffect;
        case effGetVstVersion: return kVstVersion;
        case effGetChunk: {
            std::memcpy(p->chunk, "PRB1", 4);
            std::memcpy(p->chunk + 4, p->params, sizeof p->params);
            *static_cast<void**>(ptr) = p->chunk;
            return sizeof p->chunk;
        }
        case effSetChunk:
            if (value == 16 && std::memcmp(ptr, "PRB1", 4) == 0)
                std::memcpy(p->params, static_cast<const unsigned char*>(ptr) + 4, sizeof p->params);
            return 1;
        case effProcessEvents: {
            const auto* list = static_cast<const VstEvents*>(ptr);
            VstEvent* const* slots = list->events;
            for (int i = 0; i < list->numEvents && p->pending < kMaxEvents; ++i)
                if (slots[i]->type == kVstMidiType)
                    std::memcpy(&p->events[p->pending++], slots[i], sizeof(VstMidiEvent));
            return 1;
        }
        case effCanDo:
            return ptr && std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : -1;
        default: return 0;
    }
}

void processReplacing(AEffect* e, float** in, float** out, int32 frames) {
    Probe* p = probeOf(e);
    const bool inOrder = p->opened && p->rateSet && p->blockSet && p->running && frames <= p->blockSize;
    const float gain = 2.0f * p->params[0];
    for (int c = 0; c < 2; ++c)
        for (int32 i = 0; i < frames; ++i) out[c][i] = inOrder ? in[c][i] * gain : kOrderFault;
    if (inOrder)
        for (int k = 0; k < p->pending; ++k) {
            const VstMidiEvent& m = p->events[k];
            if (m.deltaFrames < 0 || m.deltaFrames >= frames) continue;
            const auto status = static_cast<unsigned char>(m.midiData[0]);
            out[0][m.deltaFrames] = 1000.0f + static_cast<float>((status & 0x0F) + 1);
            out[1][m.deltaFrames] = 1000.0f + static_cast<float>(m.midiData[1]) + static_cast<float>(m.midiData[2]) / 128.0f;
        }
    p->pending = 0;
}

void process(AEffect*, float**, float**, int32) {}
void setParameter(AEffect* e, int32 index, float v) {
    if (index >= 0 && index < kParams) probeOf(e)->params[index] = v;
}
float getParameter(AEffect* e, int32 index) {
    return index >= 0 && index < kParams ? probeOf(e)->params[index] : 0.0f;
}

AEffect* createProbe(audioMasterCallback host) {
    if (std::getenv("GRZ_PROBE_REFUSE") != nullptr) return nullptr;
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) < 2400) return nullptr;
    Probe* p = new Probe();
    p->host = host;
    AEffect& e = p->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatcher;
    e.process = process;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 1;
    e.numParams = kParams;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsProgramChunks | (std::getenv("GRZ_PROBE_NO_REPLACING") ? 0 : effFlagsCanReplacing);
    e.object = p;
    e.uniqueID = fourCC('G', 'z', 'P', 'b');
    e.version = 7;
    e.processReplacing = processReplacing;
    return &e;
}

}  // namespace
}  // namespace grizzlewick::testing

extern "C" __attribute__((visibility("default"))) grizzlewick::vst::AEffect* VSTPluginMain(
    grizzlewick::vst::audioMasterCallback host) {
    return grizzlewick::testing::createProbe(host);
}
