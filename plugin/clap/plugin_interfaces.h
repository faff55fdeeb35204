// The module's entry, its plug-in factory, the plug-in record and the host record: how a host
// finds, makes and drives an instance.
#pragma once

#include "plugin/clap/base.h"

namespace grizzlewick::clap {

// Only a pointer to it is needed here, so the declaration is enough and this header need not
// include the process interfaces.
struct Process;
using ProcessStatus = std::int32_t;
// Zero is the failure, so a status must not be tested like an errno-style result.
constexpr ProcessStatus kProcessError = 0;
constexpr ProcessStatus kProcessContinue = 1;
// From here on the values let the host stop calling process: once the output is quiet, after the
// tail, or at once until new events or input arrive.
constexpr ProcessStatus kProcessContinueIfNotQuiet = 2;
constexpr ProcessStatus kProcessTail = 3;
constexpr ProcessStatus kProcessSleep = 4;

// The host owns this record, and the plug-in passes its address back as the first argument of
// every call, so the pointer has to stay valid for the instance's whole life.
struct Host {
    Version clapVersion;
    // The host's own pointer; the plug-in leaves it alone.
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Any thread: the host's table for an extension id, or null.
    const void*(GRZ_CLAP_ABI* getExtension)(const Host* host, const char* extensionId);
    // The three requests only ask: the host acts on them later. A restart is a deactivate followed
    // by an activate, and requestCallback leads to a call of onMainThread.
    void(GRZ_CLAP_ABI* requestRestart)(const Host* host);
    void(GRZ_CLAP_ABI* requestProcess)(const Host* host);
    void(GRZ_CLAP_ABI* requestCallback)(const Host* host);
};
// The version takes 12 bytes. With 8-byte pointers 4 bytes of padding follow, then nine pointers:
// 16 + 9 * 8 = 88. With 4-byte pointers there is no padding: 12 + 9 * 4 = 48.
GRZ_CLAP_SIZE(Host, 88, 48, 88);
GRZ_CLAP_AT(Host, clapVersion, 0, 0, 0);
GRZ_CLAP_AT(Host, hostData, 16, 12, 16);
GRZ_CLAP_AT(Host, name, 24, 16, 24);
GRZ_CLAP_AT(Host, vendor, 32, 20, 32);
GRZ_CLAP_AT(Host, url, 40, 24, 40);
GRZ_CLAP_AT(Host, version, 48, 28, 48);
GRZ_CLAP_AT(Host, getExtension, 56, 32, 56);
GRZ_CLAP_AT(Host, requestRestart, 64, 36, 64);
GRZ_CLAP_AT(Host, requestProcess, 72, 40, 72);
GRZ_CLAP_AT(Host, requestCallback, 80, 44, 80);

// Holds pointers, not copies, so the strings and the feature list must live as long as the
// descriptor is in use.
struct PluginDescriptor {
    Version clapVersion;
    const char* id;  // reverse domain name; keys saved projects, so it never changes
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features;  // null-terminated
};
GRZ_CLAP_SIZE(PluginDescriptor, 88, 48, 88);
GRZ_CLAP_AT(PluginDescriptor, clapVersion, 0, 0, 0);
GRZ_CLAP_AT(PluginDescriptor, id, 16, 12, 16);
GRZ_CLAP_AT(PluginDescriptor, name, 24, 16, 24);
GRZ_CLAP_AT(PluginDescriptor, vendor, 32, 20, 32);
GRZ_CLAP_AT(PluginDescriptor, url, 40, 24, 40);
GRZ_CLAP_AT(PluginDescriptor, manualUrl, 48, 28, 48);
GRZ_CLAP_AT(PluginDescriptor, supportUrl, 56, 32, 56);
GRZ_CLAP_AT(PluginDescriptor, version, 64, 36, 64);
GRZ_CLAP_AT(PluginDescriptor, description, 72, 40, 72);
GRZ_CLAP_AT(PluginDescriptor, features, 80, 44, 80);

// Each function takes the record itself first; the thread it runs on is the interface's.
struct Plugin {
    const PluginDescriptor* desc;
    // The plug-in's own pointer: these are plain functions without a this, and it can lead them
    // from the record back to their object.
    void* pluginData;
    // The first call on a new instance. If it returns false, the host may only destroy the
    // instance.
    bool(GRZ_CLAP_ABI* init)(const Plugin* plugin);                          // main
    void(GRZ_CLAP_ABI* destroy)(const Plugin* plugin);                       // main
    // Every block until deactivate holds between minFrames and maxFrames frames, so buffers can be
    // sized here and process need not allocate.
    bool(GRZ_CLAP_ABI* activate)(const Plugin* plugin, double sampleRate,    // main
                                 std::uint32_t minFrames, std::uint32_t maxFrames);
    void(GRZ_CLAP_ABI* deactivate)(const Plugin* plugin);                    // main
    // Allowed only while active; process calls fall between this and stopProcessing, which must
    // come before deactivate.
    bool(GRZ_CLAP_ABI* startProcessing)(const Plugin* plugin);               // audio
    void(GRZ_CLAP_ABI* stopProcessing)(const Plugin* plugin);                // audio
    void(GRZ_CLAP_ABI* reset)(const Plugin* plugin);                         // audio
    ProcessStatus(GRZ_CLAP_ABI* process)(const Plugin* plugin, const Process* process);  // audio
    // Returns an untyped table: the id alone fixes its type, so a wrong pairing of id and table
    // would not be caught by the compiler.
    const void*(GRZ_CLAP_ABI* getExtension)(const Plugin* plugin, const char* id);       // any
    void(GRZ_CLAP_ABI* onMainThread)(const Plugin* plugin);                  // main
};
// Twelve pointers, two for data and ten to functions: 12 * 8 = 96, or 12 * 4 = 48.
GRZ_CLAP_SIZE(Plugin, 96, 48, 96);
GRZ_CLAP_AT(Plugin, desc, 0, 0, 0);
GRZ_CLAP_AT(Plugin, pluginData, 8, 4, 8);
GRZ_CLAP_AT(Plugin, init, 16, 8, 16);
GRZ_CLAP_AT(Plugin, destroy, 24, 12, 24);
GRZ_CLAP_AT(Plugin, activate, 32, 16, 32);
GRZ_CLAP_AT(Plugin, deactivate, 40, 20, 40);
GRZ_CLAP_AT(Plugin, startProcessing, 48, 24, 48);
GRZ_CLAP_AT(Plugin, stopProcessing, 56, 28, 56);
GRZ_CLAP_AT(Plugin, reset, 64, 32, 64);
GRZ_CLAP_AT(Plugin, process, 72, 36, 72);
GRZ_CLAP_AT(Plugin, getExtension, 80, 40, 80);
GRZ_CLAP_AT(Plugin, onMainThread, 88, 44, 88);

constexpr const char* kPluginFactoryId = "clap.plugin-factory";

struct PluginFactory {
    std::uint32_t(GRZ_CLAP_ABI* getPluginCount)(const PluginFactory* factory);
    // Valid indices run from 0 to getPluginCount - 1.
    const PluginDescriptor*(GRZ_CLAP_ABI* getPluginDescriptor)(const PluginFactory* factory, std::uint32_t index);
    // An instance the host must init next, or null.
    const Plugin*(GRZ_CLAP_ABI* createPlugin)(const PluginFactory* factory, const Host* host, const char* pluginId);
};
GRZ_CLAP_SIZE(PluginFactory, 24, 12, 24);
GRZ_CLAP_AT(PluginFactory, getPluginCount, 0, 0, 0);
GRZ_CLAP_AT(PluginFactory, getPluginDescriptor, 8, 4, 8);
GRZ_CLAP_AT(PluginFactory, createPlugin, 16, 8, 16);

// The one symbol a module exports, `clap_entry`: data, not a function.
struct PluginEntry {
    // Read by the host before it calls anything, to see whether it can use the module.
    Version clapVersion;
    bool(GRZ_CLAP_ABI* init)(const char* pluginPath);
    void(GRZ_CLAP_ABI* deinit)();
    // Untyped like getExtension: for kPluginFactoryId the result is read as a PluginFactory.
    const void*(GRZ_CLAP_ABI* getFactory)(const char* factoryId);
};
GRZ_CLAP_SIZE(PluginEntry, 40, 24, 40);
GRZ_CLAP_AT(PluginEntry, clapVersion, 0, 0, 0);
GRZ_CLAP_AT(PluginEntry, init, 16, 12, 16);
GRZ_CLAP_AT(PluginEntry, deinit, 24, 16, 24);
GRZ_CLAP_AT(PluginEntry, getFactory, 32, 20, 32);

}  // namespace grizzlewick::clap
