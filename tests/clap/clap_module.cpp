/*
 * Enters a CLAP module as a host does and leaves it again: loadClap stops at the first step that
 * fails, notes why in error, and keeps entry only if init succeeded, which is how unloadClap knows
 * whether a deinit is due.
 */
#include "tests/clap/clap_module.h"

namespace grizzlewick::testing {

LoadedClap loadClap(const std::string& path) {
    LoadedClap c;
    c.module = tools::loadModule(path.c_str());
    if (!c.module.handle) {
        c.error = c.module.error;
        return c;
    }
    c.entry = static_cast<const clap::PluginEntry*>(tools::moduleSymbol(c.module, "clap_entry"));
    if (!c.entry) {
        c.error = "the module exports no clap_entry";
    } else if (!clap::isCompatible(c.entry->clapVersion) || !c.entry->init || !c.entry->deinit || !c.entry->getFactory) {
        c.error = "clap_entry is incomplete or of another major version";
        c.entry = nullptr;
    } else if (!c.entry->init(path.c_str())) {
        c.error = "init refused";
        c.entry = nullptr;
    } else if (!(c.factory = static_cast<const clap::PluginFactory*>(c.entry->getFactory(clap::kPluginFactoryId)))) {
        // init has succeeded by now, so entry stays set for the deinit.
        c.error = "no plug-in factory";
    }
    return c;
}

bool unloadClap(LoadedClap& c) {
    if (c.entry) c.entry->deinit();
    c.entry = nullptr;
    c.factory = nullptr;
    return tools::unloadModule(c.module);
}

}  // namespace grizzlewick::testing
