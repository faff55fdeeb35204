// The saved state through the host's byte streams, which may move fewer bytes per call than
// asked for: 0 at the end of a read stream, -1 on an error.
#pragma once

#include "plugin/clap/plugin_interfaces.h"

namespace grizzlewick::clap {

struct IStream {
    void* ctx;
    std::int64_t(GRZ_CLAP_ABI* read)(const IStream* stream, void* buffer, std::uint64_t size);
};
GRZ_CLAP_SIZE(IStream, 16, 8, 16);
GRZ_CLAP_AT(IStream, ctx, 0, 0, 0);
GRZ_CLAP_AT(IStream, read, 8, 4, 8);

struct OStream {
    void* ctx;
    std::int64_t(GRZ_CLAP_ABI* write)(const OStream* stream, const void* buffer, std::uint64_t size);
};
GRZ_CLAP_SIZE(OStream, 16, 8, 16);
GRZ_CLAP_AT(OStream, ctx, 0, 0, 0);
GRZ_CLAP_AT(OStream, write, 8, 4, 8);

constexpr const char* kExtState = "clap.state";

struct PluginState {
    bool(GRZ_CLAP_ABI* save)(const Plugin* plugin, const OStream* stream);  // main thread
    bool(GRZ_CLAP_ABI* load)(const Plugin* plugin, const IStream* stream);  // main thread
};
GRZ_CLAP_SIZE(PluginState, 16, 8, 16);
GRZ_CLAP_AT(PluginState, save, 0, 0, 0);
GRZ_CLAP_AT(PluginState, load, 8, 4, 8);

struct HostState {
    void(GRZ_CLAP_ABI* markDirty)(const Host* host);  // main thread
};
GRZ_CLAP_SIZE(HostState, 8, 4, 8);
GRZ_CLAP_AT(HostState, markDirty, 0, 0, 0);

}  // namespace grizzlewick::clap
