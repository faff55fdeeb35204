// clap_check: a CLAP host of our own. It loads a module through its `clap_entry` and drives
// the plug-in as hosts do. The same source runs natively against the Linux module and under
// wine against both Windows modules.
//
//   clap_check MODULE identity                 entry, factory, descriptor, ports, parameters
//                                              and their texts, the editor's facts
//   clap_check MODULE automation --vst2 VST2 [--out FILE]
//                                              a generated signal with automation of every
//                                              parameter, at block starts and inside blocks,
//                                              through the plug-in and through the VST 2.4
//                                              module: bit for bit the same; FILE gets ours
//   clap_check MODULE render IN.f32 OUT.f32 --plan PLAN
//                                              IN (interleaved stereo floats) rendered with the
//                                              settings and controller changes of PLAN (lines
//                                              as grizzlewick-host takes them), into OUT
//   clap_check MODULE state --vst2 VST2 [--fxp-out FILE]
//                                              the saved state both ways with the VST 2.4
//                                              module, partial and bad streams; FILE gets a
//                                              drawn state as a program file
//   clap_check MODULE state-file FILE.fxp [--expect OTHER.fxp]
//                                              another edition's saved state loads and saves
//                                              back unchanged (and is OTHER's)
//   clap_check MODULE robust                   calls out of order, twice, with null arguments
//   clap_check MODULE editor --reference PNG   the editor in a window of ours: pixels,
//                                              gestures, the drawn table, host changes
//   clap_check MODULE facts                    prints what a host is shown (the latency, MIDI
//                                              inputs, the texts across each parameter's range,
//                                              what each controller moves), for the manual's
//                                              check; no checks of its own
//   clap_check MODULE reload [CYCLES]          loaded, used and unloaded again and again:
//                                              nothing stays behind
//
// One line per check (facts: one a line); exit 0 when all pass, 1 on a failure, 2 on a bad command line.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/clap/checks.h"
#include "tests/support/check_report.h"

namespace grizzlewick::testing {
namespace {

int usage() {
    std::fprintf(stderr, "usage: clap_check MODULE identity|facts|automation|render|state|state-file|robust|editor|reload ...\n");
    return 2;
}

int runCheck(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string path = argv[1], command = argv[2];
    if (command == "reload") {
        reloadCommand(path, argc >= 4 ? std::atoi(argv[3]) : 20);
        return summary("clap_check reload");
    }
    // Positional arguments after the command, then --option VALUE pairs.
    int i = 3;
    std::string first, second;
    if (i < argc && argv[i][0] != '-') first = argv[i++];
    if (i < argc && argv[i][0] != '-') second = argv[i++];
    std::map<std::string, const char*> options;
    for (; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    if (i < argc) return usage();
    const auto option = [&options](const char* name) {
        const auto it = options.find(name);
        return it == options.end() ? nullptr : it->second;
    };

    LoadedClap clap = loadClap(path);
    if (command == "facts") {  // facts only, no report
        const int result = clap.factory ? factsCommand(clap) : (std::printf("error\t%s\n", clap.error.c_str()), 1);
        return unloadClap(clap) ? result : 1;
    }
    check(clap.factory != nullptr, "loaded " + path + " and took its factory" + (clap.factory ? "" : ": " + clap.error));
    if (!clap.factory) {
        unloadClap(clap);
        return summary("clap_check " + command);
    }
    int result = 2;
    if (command == "identity") result = identityCheck(clap);
    else if (command == "automation" && option("--vst2")) result = automationCheck(clap, option("--vst2"), option("--out"));
    else if (command == "render" && !second.empty() && option("--plan"))
        result = renderCheck(clap, first.c_str(), second.c_str(), option("--plan"));
    else if (command == "state" && option("--vst2")) result = stateCheck(clap, option("--vst2"), option("--fxp-out"));
    else if (command == "state-file" && !first.empty()) result = stateFileCheck(clap, first.c_str(), option("--expect"));
    else if (command == "robust") result = robustCheck(clap);
    else if (command == "editor" && option("--reference")) result = editorCheck(clap, option("--reference"));
    const bool unloaded = unloadClap(clap);
    if (result == 2) return usage();
    check(unloaded, "the module is left and unloaded");
    return summary("clap_check " + command);
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
