// `info MODULE`: what a host learns of a plug-in before using it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/errors.h"
#include "host/fxp.h"
#include "host/plugin.h"

namespace grizzlewick::host {

namespace {

// Prints what a loaded plug-in says about itself, without running any audio through it. runInfo
// loads the module and writes one labelled row per fact, taken partly from the AEffect fields and
// partly from dispatcher calls, and printParameters adds a table at the end. Names and texts that
// come from the plug-in pass through printable first. The small helpers turn numbers into words
// and still give an answer for values they do not know.
const char* const kHelp =
    "Usage: grizzlewick-host info MODULE\n"
    "\n"
    "Loads MODULE, opens the effect (at 44100 Hz, blocks of 512) and prints its identity (effect\n"
    "name, vendor, product, versions, unique id, category), its flags, its inputs and outputs,\n"
    "its programs and every parameter with index, name, label, value and display text.\n";

// The category is used as an index into the table, so 2 gives "synth". The 12 in the test must
// follow the number of entries: negative values and those from 12 up give "?".
const char* categoryName(vst::intptr c) {
    static const char* const kNames[] = {"unknown",    "effect",    "synth",          "analysis",
                                         "mastering",  "spatializer", "room effect", "surround effect",
                                         "restoration", "offline process", "shell",    "generator"};
    return c >= 0 && c < 12 ? kNames[c] : "?";
}

// Lists the named flags that are set, in table order, then the remaining set bits by number, so
// nothing the plug-in sets goes unseen. HasEditor together with an unnamed bit 20 gives "HasEditor
// bit 20"; no bits at all give "none".
std::string flagNames(vst::int32 flags) {
    static const struct {
        vst::int32 bit;
        const char* name;
    } kFlags[] = {
        {vst::effFlagsHasEditor, "HasEditor"},         {vst::effFlagsHasClip, "HasClip"},
        {vst::effFlagsHasVu, "HasVu"},                 {vst::effFlagsCanMono, "CanMono"},
        {vst::effFlagsCanReplacing, "CanReplacing"},   {vst::effFlagsProgramChunks, "ProgramChunks"},
        {vst::effFlagsIsSynth, "IsSynth"},             {vst::effFlagsNoSoundInStop, "NoSoundInStop"},
        {vst::effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
    };
    std::string text;
    vst::int32 known = 0;
    for (const auto& f : kFlags) {
        // Collected whether or not the flag is set, so that the loop below can tell the bits that
        // have a name here from those that do not.
        known |= f.bit;
        if (flags & f.bit) text += std::string(text.empty() ? "" : " ") + f.name;
    }
    for (int bit = 0; bit < 32; ++bit) {
        // Shifts an unsigned 1, because bit 31 would not fit a signed int.
        const auto mask = static_cast<vst::int32>(1u << bit);
        if ((flags & mask) && !(known & mask)) text += (text.empty() ? "bit " : " bit ") + std::to_string(bit);
    }
    return text.empty() ? "none" : text;
}

void row(const char* label, const std::string& value) { std::printf("%-12s %s\n", label, value.c_str()); }

// Index, name, label, value and display text of every parameter, in aligned columns.
void printParameters(Plugin& plugin) {
    struct Param {
        std::string name, label, display;
        float value;
    };
    // All the parameters are read before the first line is printed, since a column is as wide as
    // its longest entry. The widths start at 4 and 5, the lengths of the headings "name" and
    // "label".
    std::vector<Param> params;
    std::size_t wName = 4, wLabel = 5;
    for (int i = 0; i < plugin.numParams(); ++i) {
        // The values follow the order of the members in Param, with the display text before the
        // number, although the table prints them the other way round.
        Param p{printable(plugin.paramName(i)), printable(plugin.paramLabel(i)),
                printable(plugin.paramDisplay(i)), plugin.getParameter(i)};
        wName = std::max(wName, p.name.size());
        wLabel = std::max(wLabel, p.label.size());
        // The move may leave the strings in p empty, so their lengths are taken before it.
        params.push_back(std::move(p));
    }
    // A plug-in without parameters gets no table heading.
    if (params.empty()) return;
    std::printf("  %5s  %-*s  %-*s  %-9s  %s\n", "index", static_cast<int>(wName), "name", static_cast<int>(wLabel),
                "label", "value", "display");
    for (std::size_t i = 0; i < params.size(); ++i)
        std::printf("  %5zu  %-*s  %-*s  %-9.6f  %s\n", i, static_cast<int>(wName), params[i].name.c_str(),
                    static_cast<int>(wLabel), params[i].label.c_str(), static_cast<double>(params[i].value),
                    params[i].display.c_str());
}

}  // namespace

int runInfo(const Args& args) {
    if (helpAsked(args, kHelp)) return 0;
    // The effect is never resumed in this command, because no blocks are processed.
    Plugin plugin(positionalArguments(args, "info", 1, "MODULE")[0], kDefaultSampleRate, kDefaultBlockSize);
    vst::AEffect* e = plugin.effect();
    char hex[64];

    row("module", plugin.module().path() + " (entry point " + plugin.module().entryName() + ")");
    row("effect", printable(plugin.effectName()));
    row("vendor", printable(plugin.vendor()));
    row("product", printable(plugin.product()));
    const auto vendorVersion = plugin.dispatch(vst::effGetVendorVersion);
    row("version", "vendor version " + std::to_string(static_cast<long long>(vendorVersion)) +
                       ", effect version " + std::to_string(e->version));
    // Cast to unsigned so that an id with its top bit set prints as plain hex digits: -1 would
    // show as 0xFFFFFFFF.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(e->uniqueID));
    row("unique id", "'" + printable(fxp::idText(e->uniqueID)) + "' (" + hex + ")");
    row("VST version", std::to_string(static_cast<long long>(plugin.dispatch(vst::effGetVstVersion))));
    const auto category = plugin.dispatch(vst::effGetPlugCategory);
    row("category", std::to_string(static_cast<long long>(category)) + " (" + categoryName(category) + ")");
    // Reuses the buffer, which is possible because the row above has already been printed. The
    // space at the end of the format separates the number from the flag names.
    std::snprintf(hex, sizeof hex, "0x%08X ", static_cast<unsigned>(e->flags));
    row("flags", hex + flagNames(e->flags));
    row("inputs", std::to_string(e->numInputs));
    row("outputs", std::to_string(e->numOutputs));
    row("latency", std::to_string(e->initialDelay) + " frames");
    row("programs", std::to_string(e->numPrograms) + ", current " +
                        std::to_string(static_cast<long long>(plugin.dispatch(vst::effGetProgram))) +
                        " \"" + printable(plugin.programName()) + "\"");
    row("parameters", std::to_string(e->numParams));

    printParameters(plugin);
    return 0;
}

}  // namespace grizzlewick::host
