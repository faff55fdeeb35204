// The plug-in's audio and note ports, and its latency: what a host routes into and out of it.
#pragma once

#include "plugin/clap/plugin_interfaces.h"

namespace grizzlewick::clap {

// Ids, flags and counts keep one width on every platform, while pointers do not, so the layout
// figures below differ only where a struct holds a pointer.
constexpr const char* kExtAudioPorts = "clap.audio-ports";
constexpr const char* kPortStereo = "stereo";
constexpr std::uint32_t kAudioPortIsMain = 1u << 0;

struct AudioPortInfo {
    Id id;
    char name[kNameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    Id inPlacePair;  // the port on the other side that may share this one's buffers
};
// The first and third figures fit 8-byte pointers, the second 4-byte ones. With 8-byte pointers
// the last id ends at 284 and the size rounds up to 288, a multiple of 8; with 4-byte ones it ends
// at 276.
GRZ_CLAP_SIZE(AudioPortInfo, 288, 276, 288);
GRZ_CLAP_AT(AudioPortInfo, id, 0, 0, 0);
GRZ_CLAP_AT(AudioPortInfo, name, 4, 4, 4);
GRZ_CLAP_AT(AudioPortInfo, flags, 260, 260, 260);
GRZ_CLAP_AT(AudioPortInfo, channelCount, 264, 264, 264);
// The fields before it fill 4 + 256 + 4 + 4 = 268 bytes. An 8-byte pointer needs a multiple of 8,
// so 4 bytes of padding move it to 272.
GRZ_CLAP_AT(AudioPortInfo, portType, 272, 268, 272);
GRZ_CLAP_AT(AudioPortInfo, inPlacePair, 280, 272, 280);

struct PluginAudioPorts {
    // Inputs and outputs are numbered separately: `get` takes an index below the count for the
    // same isInput.
    std::uint32_t(GRZ_CLAP_ABI* count)(const Plugin* plugin, bool isInput);
    bool(GRZ_CLAP_ABI* get)(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info);
};
GRZ_CLAP_SIZE(PluginAudioPorts, 16, 8, 16);
GRZ_CLAP_AT(PluginAudioPorts, count, 0, 0, 0);
GRZ_CLAP_AT(PluginAudioPorts, get, 8, 4, 8);

constexpr const char* kExtNotePorts = "clap.note-ports";
// One bit each, so supportedDialects can hold both: 1 | 2 = 3.
constexpr std::uint32_t kNoteDialectClap = 1u << 0;
constexpr std::uint32_t kNoteDialectMidi = 1u << 1;

struct NotePortInfo {
    Id id;
    std::uint32_t supportedDialects;
    std::uint32_t preferredDialect;
    char name[kNameSize];
};
GRZ_CLAP_SIZE(NotePortInfo, 268, 268, 268);
GRZ_CLAP_AT(NotePortInfo, id, 0, 0, 0);
GRZ_CLAP_AT(NotePortInfo, supportedDialects, 4, 4, 4);
GRZ_CLAP_AT(NotePortInfo, preferredDialect, 8, 8, 8);
GRZ_CLAP_AT(NotePortInfo, name, 12, 12, 12);

struct PluginNotePorts {
    std::uint32_t(GRZ_CLAP_ABI* count)(const Plugin* plugin, bool isInput);
    bool(GRZ_CLAP_ABI* get)(const Plugin* plugin, std::uint32_t index, bool isInput, NotePortInfo* info);
};
GRZ_CLAP_SIZE(PluginNotePorts, 16, 8, 16);
GRZ_CLAP_AT(PluginNotePorts, count, 0, 0, 0);
GRZ_CLAP_AT(PluginNotePorts, get, 8, 4, 8);

constexpr const char* kExtLatency = "clap.latency";

struct PluginLatency {
    std::uint32_t(GRZ_CLAP_ABI* get)(const Plugin* plugin);  // frames; main thread, while active
};
GRZ_CLAP_SIZE(PluginLatency, 8, 4, 8);
GRZ_CLAP_AT(PluginLatency, get, 0, 0, 0);

}  // namespace grizzlewick::clap
