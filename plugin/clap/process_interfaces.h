// One call of process: the block's audio buffers and the events that come with it (sorted by
// their frame offset in the block) and that the plug-in sends back.
#pragma once

#include "plugin/clap/base.h"

namespace grizzlewick::clap {

constexpr std::uint16_t kCoreEventSpace = 0;
constexpr std::uint32_t kEventIsLive = 1u << 0;
constexpr std::uint32_t kEventDontRecord = 1u << 1;

// Event types of the core space.
constexpr std::uint16_t kEventParamValue = 5;
constexpr std::uint16_t kEventParamMod = 6;
constexpr std::uint16_t kEventParamGestureBegin = 7;
constexpr std::uint16_t kEventParamGestureEnd = 8;
constexpr std::uint16_t kEventTransport = 9;
constexpr std::uint16_t kEventMidi = 10;

struct EventHeader {
    std::uint32_t size;  // of the whole event, header included
    std::uint32_t time;  // frame offset within the block
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};
GRZ_CLAP_SIZE(EventHeader, 16, 16, 16);
GRZ_CLAP_AT(EventHeader, size, 0, 0, 0);
GRZ_CLAP_AT(EventHeader, time, 4, 4, 4);
GRZ_CLAP_AT(EventHeader, spaceId, 8, 8, 8);
GRZ_CLAP_AT(EventHeader, type, 10, 10, 10);
GRZ_CLAP_AT(EventHeader, flags, 12, 12, 12);

// A parameter's new value, in the range its info declares; note, port, channel and key -1 for
// all of them.
struct EventParamValue {
    EventHeader header;
    Id paramId;
    void* cookie;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};
GRZ_CLAP_SIZE(EventParamValue, 56, 48, 56);
GRZ_CLAP_AT(EventParamValue, header, 0, 0, 0);
GRZ_CLAP_AT(EventParamValue, paramId, 16, 16, 16);
GRZ_CLAP_AT(EventParamValue, cookie, 24, 20, 24);
GRZ_CLAP_AT(EventParamValue, noteId, 32, 24, 32);
GRZ_CLAP_AT(EventParamValue, portIndex, 36, 28, 36);
GRZ_CLAP_AT(EventParamValue, channel, 38, 30, 38);
GRZ_CLAP_AT(EventParamValue, key, 40, 32, 40);
GRZ_CLAP_AT(EventParamValue, value, 48, 40, 48);

// The start or end of a user's edit of one parameter.
struct EventParamGesture {
    EventHeader header;
    Id paramId;
};
GRZ_CLAP_SIZE(EventParamGesture, 20, 20, 20);
GRZ_CLAP_AT(EventParamGesture, header, 0, 0, 0);
GRZ_CLAP_AT(EventParamGesture, paramId, 16, 16, 16);

struct EventMidi {
    EventHeader header;
    std::uint16_t portIndex;
    std::uint8_t data[3];
};
GRZ_CLAP_SIZE(EventMidi, 24, 24, 24);
GRZ_CLAP_AT(EventMidi, header, 0, 0, 0);
GRZ_CLAP_AT(EventMidi, portIndex, 16, 16, 16);
GRZ_CLAP_AT(EventMidi, data, 18, 18, 18);

struct InputEvents {
    void* ctx;
    std::uint32_t(GRZ_CLAP_ABI* size)(const InputEvents* list);
    // Null for an index it cannot give.
    const EventHeader*(GRZ_CLAP_ABI* get)(const InputEvents* list, std::uint32_t index);
};
GRZ_CLAP_SIZE(InputEvents, 24, 12, 24);
GRZ_CLAP_AT(InputEvents, ctx, 0, 0, 0);
GRZ_CLAP_AT(InputEvents, size, 8, 4, 8);
GRZ_CLAP_AT(InputEvents, get, 16, 8, 16);

struct OutputEvents {
    void* ctx;
    // The host copies the event; false if it could not take it.
    bool(GRZ_CLAP_ABI* tryPush)(const OutputEvents* list, const EventHeader* event);
};
GRZ_CLAP_SIZE(OutputEvents, 16, 8, 16);
GRZ_CLAP_AT(OutputEvents, ctx, 0, 0, 0);
GRZ_CLAP_AT(OutputEvents, tryPush, 8, 4, 8);

// One port's channels, 32- or 64-bit samples.
struct AudioBuffer {
    float** data32;
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    std::uint64_t constantMask;  // bit c: channel c holds one value throughout the block
};
GRZ_CLAP_SIZE(AudioBuffer, 32, 24, 32);
GRZ_CLAP_AT(AudioBuffer, data32, 0, 0, 0);
GRZ_CLAP_AT(AudioBuffer, data64, 8, 4, 8);
GRZ_CLAP_AT(AudioBuffer, channelCount, 16, 8, 16);
GRZ_CLAP_AT(AudioBuffer, latency, 20, 12, 20);
GRZ_CLAP_AT(AudioBuffer, constantMask, 24, 16, 24);

struct EventTransport;  // not read: the effect has no tempo-bound parts

struct Process {
    std::int64_t steadyTime;  // the host's running frame count
    std::uint32_t framesCount;
    const EventTransport* transport;  // may be null
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};
GRZ_CLAP_SIZE(Process, 64, 40, 64);
GRZ_CLAP_AT(Process, steadyTime, 0, 0, 0);
GRZ_CLAP_AT(Process, framesCount, 8, 8, 8);
GRZ_CLAP_AT(Process, transport, 16, 12, 16);
GRZ_CLAP_AT(Process, audioInputs, 24, 16, 24);
GRZ_CLAP_AT(Process, audioOutputs, 32, 20, 32);
GRZ_CLAP_AT(Process, audioInputsCount, 40, 24, 40);
GRZ_CLAP_AT(Process, audioOutputsCount, 44, 28, 44);
GRZ_CLAP_AT(Process, inEvents, 48, 32, 48);
GRZ_CLAP_AT(Process, outEvents, 56, 36, 56);

}  // namespace grizzlewick::clap
