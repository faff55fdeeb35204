// One life of the module, as a host's scan or session has it: loaded and entered, an instance
// used (processing with events, state, the editor in a parent the window system refuses:
// drawn offscreen), destroyed, left and unloaded.
#include <vector>

#include "tests/clap/checks.h"
#include "tests/support/reload_check.h"

namespace grizzlewick::testing {
namespace {

bool useAndUnload(const std::string& path) {
    LoadedClap clap = loadClap(path);
    bool ok = clap.factory != nullptr;
    if (ok) {
        Instance fx(clap.factory);
        ok = fx.valid() && fx.activate(44100.0, 256) && fx.start();
        if (ok) {
            std::vector<float> l(256, 0.3f), r(256, -0.3f);
            EventList events;
            events.param(0, 5, 3.0);
            events.midi(100, 0xB3, 71, 20);
            OutputList out;
            ok = fx.process(l.data(), r.data(), l.data(), r.data(), 256, &events, &out) == kProcessContinue;
            ok = ok && fx.load(fx.save());
            const Window nowhere = windowOf(reinterpret_cast<void*>(1));
            if (fx.gui->create(fx.plugin, kNativeWindowApi, false)) {
                fx.gui->setParent(fx.plugin, &nowhere);
                fx.gui->destroy(fx.plugin);
            }
        }
    }
    return unloadClap(clap) && ok;
}

}  // namespace

void reloadCommand(const std::string& path, int cycles) {
    reloadCheck(cycles, [&path] { return useAndUnload(path); });
}

}  // namespace grizzlewick::testing
