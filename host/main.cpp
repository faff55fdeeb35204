// grizzlewick-host: a command-line VST 2.4 host. See usage() or README.md.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "host/commands.h"
#include "host/errors.h"
#include "plugin/identity.h"

namespace {

// Picks one command from the command line, passes it the arguments that follow and turns the
// outcome into the process's exit status. main() only forwards to runCommandLine(), which answers
// help and version requests itself and otherwise returns the number the chosen command returns.
// Failures travel as exceptions, from a command or from the lookup itself, and the catch clauses
// at the end choose the message and the status.
const char* const kUsage =
    "Usage: grizzlewick-host COMMAND [ARGUMENTS]\n"
    "\n"
    "A command-line VST 2.4 host. Loads any VST 2.4 module (a Linux .so) through its entry\n"
    "point (VSTPluginMain, else main) and drives it as a host does.\n"
    "\n"
    "Commands:\n"
    "  info MODULE                  identity, flags, inputs and outputs, programs, parameters\n"
    "  render MODULE IN OUT         process an audio file through the plug-in\n"
    "  state save MODULE FILE.fxp   write the plug-in's current program as a preset file\n"
    "  state show FILE.fxp          print a preset file's header and a dump of its chunk\n"
    "  editor MODULE                open the plug-in's editor in an X11 window; screenshot, drag\n"
    "  bench MODULE [MODULE...]     time processReplacing in nanoseconds per frame\n"
    "  curve MODULE                 measure the static transfer curve: CSV or a plot\n"
    "\n"
    "`grizzlewick-host COMMAND --help` describes a command's options; `grizzlewick-host --version`\n"
    "prints the version.\n"
    "\n"
    "Exit status: 0 done; 1 the work failed (file, module, plug-in); 2 bad command line.\n";

}  // namespace

namespace grizzlewick::host {

// The whole program: one command, its failure turned into one line on stderr and the exit status.
int runCommandLine(int argc, char** argv) {
    // Skips the program name. With argc 0 there is no name to skip, so begin and end coincide and
    // args is empty rather than a range that starts past its end.
    Args args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        if (args.empty()) {
            // A missing command is an error, so the text goes to stderr with a failing status;
            // help that was asked for goes to stdout with status 0.
            std::fputs(kUsage, stderr);
            return kExitUsageError;
        }
        const std::string command = args.front();
        // args is not empty here, so begin() + 1 is valid. For `state save M F`, command is
        // "state" and rest holds save, M and F.
        const Args rest(args.begin() + 1, args.end());
        if (isHelp(command) || command == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (command == "--version") {
            std::printf("grizzlewick-host %d.%d.%d\n", kVersionMajor, kVersionMinor, kVersionPatch);
            return 0;
        }
        if (command == "info") return runInfo(rest);
        if (command == "render") return runRender(rest);
        if (command == "state") return runState(rest);
        if (command == "editor") return runEditor(rest);
        if (command == "bench") return runBench(rest);
        if (command == "curve") return runCurve(rest);
        throw UsageError("unknown command '" + command + "' (see grizzlewick-host --help)");
    } catch (const UsageError& e) {
        // stdout is usually buffered when redirected and stderr is not; flushing first keeps
        // output already printed ahead of the error message.
        std::fflush(stdout);
        std::fprintf(stderr, "grizzlewick-host: %s\n", e.what());
        return kExitUsageError;
    } catch (const RunError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "grizzlewick-host: %s\n", e.what());
        return kExitRunError;
    } catch (const std::bad_alloc&) {
        // A fixed text, so reporting the failure builds no string. This clause has to stand before
        // the std::exception one, its base class, which would otherwise catch it.
        std::fprintf(stderr, "grizzlewick-host: out of memory\n");
        return kExitRunError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grizzlewick-host: %s\n", e.what());
        return kExitRunError;
    }
}

}  // namespace grizzlewick::host

int main(int argc, char** argv) { return grizzlewick::host::runCommandLine(argc, argv); }
