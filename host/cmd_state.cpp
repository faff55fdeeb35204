// `state save` and `state show`: preset files of a plug-in's state.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/bits.h"
#include "host/commands.h"
#include "host/errors.h"
#include "host/fxp.h"
#include "host/output_file.h"
#include "host/parameters.h"
#include "host/plugin.h"
#include "host/preset_file.h"

namespace grizzlewick::host {

namespace {

const char* const kHelp =
    "Usage: grizzlewick-host state save MODULE FILE.fxp [--state IN.fxp] [--set INDEX_OR_NAME=VALUE]...\n"
    "       grizzlewick-host state show FILE.fxp [--full]\n"
    "\n"
    "save: opens the plug-in, loads IN.fxp if given, applies the --set values and writes its\n"
    "current program as a VST 2.4 program file: for a plug-in with program chunks the opaque\n"
    "'FPCh' form holding exactly what effGetChunk (program) returns, otherwise the 'FxCk' form\n"
    "with every parameter's normalised value. All fields are big-endian. FILE replaces an old\n"
    "file only once it is complete, and must not be IN.fxp or MODULE.\n"
    "\n"
    "show: prints the header fields and dumps the chunk as 32-bit little-endian words (hex\n"
    "bytes, float, int); a parameter program lists its values. The first 256 words are shown\n"
    "unless --full is given.\n";

// Equal to 1024 bytes of chunk.
constexpr std::size_t kDumpWords = 256;

// The chunk does not say what type a word has, so each is shown in every form. The bytes 00 00 80
// 3f make u = 0x3F800000, printed as float 1 and int 1065353216.
void dumpChunk(const std::vector<std::uint8_t>& chunk, bool full) {
    // Rounds down: a chunk of 10 bytes has 2 whole words, and its last 2 bytes are handled at the
    // end.
    const std::size_t words = chunk.size() / 4;
    std::printf("chunk       %zu words of 32 bits, little-endian%s\n", words,
                chunk.size() % 4 ? " (and a partial word)" : "");
    std::printf("  %6s  %-11s  %15s  %11s\n", "offset", "bytes", "float", "int");
    const std::size_t shown = full ? words : std::min(words, kDumpWords);
    for (std::size_t w = 0; w < shown; ++w) {
        const std::uint8_t* b = chunk.data() + 4 * w;
        // Assembled by shifts, so the result does not depend on the machine's byte order. Each
        // byte is widened to unsigned first, because shifting a promoted int of 0x80 or more by 24
        // would reach the sign bit.
        const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        const float f = floatOf(u);
        // Nine significant digits are enough to tell any two float values apart.
        std::printf("  %6zu  %02x %02x %02x %02x  %15.9g  %11d\n", 4 * w, b[0], b[1], b[2], b[3],
                    static_cast<double>(f), static_cast<std::int32_t>(u));
    }
    if (shown < words) std::printf("  ... %zu more words (--full shows them)\n", words - shown);
    // The leftover bytes are listed only when every whole word was shown; in a shortened dump,
    // only the heading mentions them.
    if (chunk.size() % 4 && shown == words) {
        std::printf("  %6zu ", 4 * words);
        for (std::size_t i = 4 * words; i < chunk.size(); ++i) std::printf(" %02x", chunk[i]);
        std::printf("\n");
    }
}

// Works from the file alone and opens no plug-in.
int show(const Args& args) {
    bool full = false;
    // Kept as a string of its own, because the returned list is a temporary that ends with this
    // statement.
    const std::string file = positionalArguments(args, "state show", 1, "FILE.fxp", [&](std::size_t& i) {
        if (args[i] != "--full") return false;
        full = true;
        return true;
    })[0];
    const auto bytes = readFile(file, std::size_t{256} << 20);
    const fxp::ReadResult r = fxp::read(bytes.data(), bytes.size());
    // The preset is used only after this test; a file that does not parse ends here with the
    // reader's message.
    if (!r.ok) throw RunError("'" + file + "': " + r.error);
    const fxp::Preset& p = r.preset;
    // Room for "0x", eight hex digits and the terminator, 11 characters in all.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(p.fxID));
    std::printf("file        %s (%zu bytes)\n", file.c_str(), bytes.size());
    std::printf("type        %s\n", fxp::kindName(p.kind));
    std::printf("version     %d\n", p.version);
    // The ID text and the name below come from the file, so both pass through printable() before
    // reaching the terminal.
    std::printf("fxID        '%s' (%s)\n", printable(fxp::idText(p.fxID)).c_str(), hex);
    std::printf("fxVersion   %d\n", p.fxVersion);
    // The count field has two meanings: programs in an opaque bank, parameters in the other kinds.
    if (p.kind == fxp::Kind::OpaqueBank) {
        std::printf("numPrograms %d\n", p.count);
        std::printf("current     %d\n", p.currentProgram);
    } else {
        std::printf("numParams   %d\n", p.count);
        std::printf("name        \"%s\"\n", printable(p.name).c_str());
    }
    // Only a parameter program keeps its values in params; the other kinds carry a chunk.
    if (p.kind == fxp::Kind::ParamProgram) {
        for (std::size_t i = 0; i < p.params.size(); ++i)
            std::printf("  param %3zu  %.9g\n", i, static_cast<double>(p.params[i]));
    } else {
        std::printf("chunkSize   %zu\n", p.chunk.size());
        dumpChunk(p.chunk, full);
    }
    return 0;
}

// Refuses name clashes, reserves the output, opens the plug-in, changes its state, then captures
// and writes it. The file is written last, so an earlier failure has put no preset data in it.
int save(const Args& args) {
    std::vector<ParamAssignment> sets;
    std::string state;
    const auto positional = positionalArguments(args, "state save", 2, "MODULE FILE.fxp", [&](std::size_t& i) {
        std::string v;
        if (takeOption(args, i, "--set", v)) sets.push_back(parseParamAssignment(v));
        else if (takeOption(args, i, "--state", v)) state = v;
        else return false;
        return true;
    });
    refuseOverwritingInputs("state save", {{"FILE", positional[1]}}, {{"--state", state}, {"MODULE", positional[0]}});
    OutputFile out(positional[1]);  // before the module: a missing folder fails at once
    // There is no audio here to supply a rate or block size, so the shared defaults are used.
    Plugin plugin(positional[0], kDefaultSampleRate, kDefaultBlockSize);
    // Preset first, --set values second, capture last: the saved file holds IN.fxp with the --set
    // values on top.
    if (!state.empty()) applyPreset(plugin, loadPresetFile(state));
    applyAssignments(plugin, sets);
    const fxp::Preset preset = capturePreset(plugin);
    const auto bytes = fxp::write(preset);
    writeWholeFile(out, bytes);
    // Both branches of the conditional build a temporary string, which lives until the statement
    // ends, so the chosen pointer is valid throughout the call.
    std::printf("state save: wrote %s: %s, %zu bytes, %s, plug-in '%s' version %d, program \"%s\"\n",
                positional[1].c_str(), fxp::kindName(preset.kind), bytes.size(),
                preset.kind == fxp::Kind::ParamProgram
                    ? (std::to_string(preset.params.size()) + " parameters").c_str()
                    : ("chunk of " + std::to_string(preset.chunk.size()) + " bytes").c_str(),
                printable(fxp::idText(preset.fxID)).c_str(), preset.fxVersion, printable(preset.name).c_str());
    return 0;
}

}  // namespace

int runState(const Args& args) {
    // Tested before the action is looked at, so asking for help needs no valid action.
    if (helpAsked(args, kHelp)) return 0;
    if (args.empty()) throw UsageError("state: expected 'save' or 'show' (see state --help)");
    // begin() + 1 and args[0] rely on the empty case having thrown just above.
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "save") return save(rest);
    if (args[0] == "show") return show(rest);
    throw UsageError("state: unknown action '" + args[0] + "' (expected save or show)");
}

}  // namespace grizzlewick::host
