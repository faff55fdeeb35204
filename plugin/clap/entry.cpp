// The module's one exported symbol, `clap_entry`. Hosts call init with the module's path
// before anything else and deinit last, and may enter the module again after leaving it. The
// module keeps nothing between the two: its images are inside it, and every instance owns
// what it uses.
#include <cstring>

#include "plugin/clap/factory.h"

#if defined(_WIN32)
#define GRZ_CLAP_EXPORT
#else
#define GRZ_CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace grizzlewick::clap {
namespace {

// Any thread.
bool GRZ_CLAP_ABI enter(const char*) { return true; }
void GRZ_CLAP_ABI leave() {}

// Any thread: the plug-in factory; null for any other id.
const void* GRZ_CLAP_ABI factory(const char* id) {
    if (!id || std::strcmp(id, kPluginFactoryId) != 0) return nullptr;
    return &pluginFactory();
}

}  // namespace
}  // namespace grizzlewick::clap

extern "C" GRZ_CLAP_EXPORT const grizzlewick::clap::PluginEntry clap_entry{
    grizzlewick::clap::kVersion, grizzlewick::clap::enter, grizzlewick::clap::leave, grizzlewick::clap::factory};
