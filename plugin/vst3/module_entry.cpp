// The module's factory entry point, the one every host calls, and the count of entries.
#include "plugin/vst3/module_entry.h"

#include <atomic>

#include "plugin/vst3/factory.h"

namespace grizzlewick::vst3 {
namespace {
std::atomic<int> entries{0};
}

bool enterModule() {
    entries.fetch_add(1);
    return true;
}

bool leaveModule() {
    int now = entries.load();
    while (now > 0 && !entries.compare_exchange_weak(now, now - 1)) {
    }
    return now > 0;
}

}  // namespace grizzlewick::vst3

extern "C" grizzlewick::vst3::IPluginFactory* GRZ_VST3_METHOD GetPluginFactory() {
    return grizzlewick::vst3::Factory::instance();
}
