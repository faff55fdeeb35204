// What a host is shown, printed for the manual's check (tests/docs/check_figures.py), which
// compares it with the manual and the VST 2.4 module: the latency, the MIDI inputs, every
// parameter's text across its range, and what each controller moves. One fact a line, its
// fields tab-separated.
#include <cstdio>
#include <cstring>

#include "tests/clap/checks.h"

namespace grizzlewick::testing {

int factsCommand(const LoadedClap& clap) {
    Instance fx(clap.factory);
    if (!fx.valid() || !fx.activate()) return (std::printf("error\tno instance\n"), 1);
    // No latency extension is a latency of 0 to a host.
    const auto* latency = fx.extension<PluginLatency>(kExtLatency);
    std::printf("latency\t%u\n", latency ? latency->get(fx.plugin) : 0u);
    fx.deactivate();
    std::printf("midi-inputs\t%u\n", fx.notePorts->count(fx.plugin, true));

    // Each text at the normalised value a VST 2.4 host would send for it; a stepped parameter
    // at each of its steps.
    constexpr int kPoints = 200;
    double defaults[kParams];
    for (Id id = 0; id < kParams; ++id) {
        ParamInfo info{};
        if (!fx.params->getInfo(fx.plugin, id, &info)) return (std::printf("error\tno parameter %u\n", id), 1);
        defaults[id] = fx.value(id);
        const bool stepped = info.flags & kParamIsStepped;
        const int points = stepped ? static_cast<int>(info.maxValue) : kPoints;
        for (int k = 0; k <= points; ++k) {
            const double normalised = static_cast<double>(k) / points;
            char text[64] = {};
            fx.params->valueToText(fx.plugin, id, stepped ? k : normalised, text, sizeof text);
            std::printf("text\t%u\t%.17g\t%s\n", id, normalised, text);
        }
    }

    // Every controller at 0, 64 and 127, each in a fresh instance: the parameters it moved.
    for (int controller = 0; controller < 128; ++controller)
        for (int value : {0, 64, 127}) {
            Instance one(clap.factory);
            if (!one.valid() || !one.activate() || !one.start()) return (std::printf("error\tno instance\n"), 1);
            EventList events;
            events.midi(0, 0xB0, static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value));
            float l[16] = {}, r[16] = {};
            one.process(l, r, l, r, 16, &events);
            for (Id id = 0; id < kParams; ++id) {
                const double now = one.value(id);
                if (std::memcmp(&now, &defaults[id], sizeof now) == 0) continue;
                ParamInfo info{};
                char text[64] = {};
                one.params->getInfo(one.plugin, id, &info);
                one.params->valueToText(one.plugin, id, now, text, sizeof text);
                std::printf("cc\t%d\t%d\t%u\t%s\t%s\n", controller, value, id, info.name, text);
            }
        }
    return 0;
}

}  // namespace grizzlewick::testing
