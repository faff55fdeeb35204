/*
 * Offers the host exactly one plug-in: the factory table lists one descriptor and creates an
 * instance only when asked for that descriptor's id. Creation checks the id and the host record
 * before it hands over to EffectPlugin.
 */
#include "plugin/clap/factory.h"

#include <cstring>

#include "plugin/clap/clap_identity.h"
#include "plugin/clap/effect_plugin.h"

namespace grizzlewick::clap {
namespace {

// Filled by position, so the values must stay in the order of PluginDescriptor's fields.
const PluginDescriptor kDescriptor{
    kVersion, kPluginId, kEffectName, kVendorString, "", "", "", kVersionText.text, kDescription, kFeatures,
};

std::uint32_t GRZ_CLAP_ABI pluginCount(const PluginFactory*) { return 1; }

const PluginDescriptor* GRZ_CLAP_ABI descriptorAt(const PluginFactory*, std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}

// Main thread. Null for another id, a host we cannot talk to, or without memory.
const Plugin* GRZ_CLAP_ABI createPlugin(const PluginFactory*, const Host* host, const char* pluginId) {
    if (!pluginId || std::strcmp(pluginId, kPluginId) != 0) return nullptr;
    // The null test comes first because the other two read the host's record.
    if (!host || !host->getExtension || !isCompatible(host->clapVersion)) return nullptr;
    return EffectPlugin::create(host);
}

const PluginFactory kFactory{pluginCount, descriptorAt, createPlugin};

}  // namespace

const PluginFactory& pluginFactory() { return kFactory; }

const PluginDescriptor& pluginDescriptor() { return kDescriptor; }

}  // namespace grizzlewick::clap
