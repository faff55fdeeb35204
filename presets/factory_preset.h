// A factory preset as the build's writers of the LV2 and VST 3 forms take it: one of the
// program files that presets/make_presets.py writes. The block goes into every form unchanged.
// Build tools only; no plug-in links this.
#pragma once

#include <string>
#include <vector>

namespace grizzlewick::presets {

struct FactoryPreset {
    std::string stem;                 // the file's name without ".fxp": "fold-back"
    std::string name;                 // the program name: "Fold Back"
    std::vector<unsigned char> block; // the effect's saved-state block, as the file holds it
};

// Reads one program file. False, with a one-line reason naming the file, unless it is an opaque
// program of this effect whose block the effect reads in full and whose name is plain letters,
// digits, spaces and hyphens (it becomes a file name on every system).
bool readFactoryPreset(const std::string& path, FactoryPreset& preset, std::string& error);

}  // namespace grizzlewick::presets
