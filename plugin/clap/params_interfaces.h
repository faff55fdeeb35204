// Parameters: the plug-in's list, values and texts, and the host's side through which the
// plug-in asks for a flush when its editor changed a value while nothing is processed.
#pragma once

#include "plugin/clap/plugin_interfaces.h"
#include "plugin/clap/process_interfaces.h"

namespace grizzlewick::clap {

constexpr const char* kExtParams = "clap.params";

constexpr std::uint32_t kParamIsStepped = 1u << 0;
constexpr std::uint32_t kParamIsAutomatable = 1u << 5;
constexpr std::uint32_t kParamIsEnum = 1u << 16;

constexpr std::uint32_t kParamRescanValues = 1u << 0;
constexpr std::uint32_t kParamRescanText = 1u << 1;

struct ParamInfo {
    Id id;  // stable forever: saved automation refers to it
    std::uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];  // a group path, may be empty
    double minValue;
    double maxValue;
    double defaultValue;
};
GRZ_CLAP_SIZE(ParamInfo, 1320, 1320, 1320);
GRZ_CLAP_AT(ParamInfo, id, 0, 0, 0);
GRZ_CLAP_AT(ParamInfo, flags, 4, 4, 4);
GRZ_CLAP_AT(ParamInfo, cookie, 8, 8, 8);
GRZ_CLAP_AT(ParamInfo, name, 16, 12, 16);
GRZ_CLAP_AT(ParamInfo, module, 272, 268, 272);
GRZ_CLAP_AT(ParamInfo, minValue, 1296, 1296, 1296);
GRZ_CLAP_AT(ParamInfo, maxValue, 1304, 1304, 1304);
GRZ_CLAP_AT(ParamInfo, defaultValue, 1312, 1312, 1312);

struct PluginParams {
    std::uint32_t(GRZ_CLAP_ABI* count)(const Plugin* plugin);
    bool(GRZ_CLAP_ABI* getInfo)(const Plugin* plugin, std::uint32_t index, ParamInfo* info);
    bool(GRZ_CLAP_ABI* getValue)(const Plugin* plugin, Id paramId, double* value);
    bool(GRZ_CLAP_ABI* valueToText)(const Plugin* plugin, Id paramId, double value, char* text,
                                    std::uint32_t capacity);
    bool(GRZ_CLAP_ABI* textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    // Audio thread while active, main thread otherwise.
    void(GRZ_CLAP_ABI* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};
GRZ_CLAP_SIZE(PluginParams, 48, 24, 48);
GRZ_CLAP_AT(PluginParams, count, 0, 0, 0);
GRZ_CLAP_AT(PluginParams, getInfo, 8, 4, 8);
GRZ_CLAP_AT(PluginParams, getValue, 16, 8, 16);
GRZ_CLAP_AT(PluginParams, valueToText, 24, 12, 24);
GRZ_CLAP_AT(PluginParams, textToValue, 32, 16, 32);
GRZ_CLAP_AT(PluginParams, flush, 40, 20, 40);

struct HostParams {
    void(GRZ_CLAP_ABI* rescan)(const Host* host, std::uint32_t flags);
    void(GRZ_CLAP_ABI* clear)(const Host* host, Id paramId, std::uint32_t flags);
    void(GRZ_CLAP_ABI* requestFlush)(const Host* host);  // any thread but the audio thread
};
GRZ_CLAP_SIZE(HostParams, 24, 12, 24);
GRZ_CLAP_AT(HostParams, rescan, 0, 0, 0);
GRZ_CLAP_AT(HostParams, clear, 8, 4, 8);
GRZ_CLAP_AT(HostParams, requestFlush, 16, 8, 16);

}  // namespace grizzlewick::clap
