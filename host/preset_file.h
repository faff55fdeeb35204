// Preset files between disk and a loaded plug-in (format in fxp.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/fxp.h"

namespace grizzlewick::host {

class Plugin;

// Whole-file read; RunError with the file name and the system's reason. (Writing: output_file.h.)
std::vector<std::uint8_t> readFile(const std::string& path, std::size_t maxBytes);

// Reads and validates a preset file; RunError "'FILE': <reason>" if it is damaged.
fxp::Preset loadPresetFile(const std::string& path);

// Loads a preset into the plug-in: opaque programs and banks through effSetChunk (the module
// must announce program chunks), parameter programs through setParameter; a program's name
// follows through effSetProgramName (the plug-in's state need not hold it). RunError if the
// preset belongs to another plug-in or does not fit this one.
void applyPreset(Plugin& plugin, const fxp::Preset& preset);

// The plug-in's current program: an opaque program if it announces chunks, else a parameter
// program with every parameter's current value.
fxp::Preset capturePreset(Plugin& plugin);

}  // namespace grizzlewick::host
