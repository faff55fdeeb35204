/*
 * Moves presets between disk, memory and a loaded plug-in. Loading reads the file under a size
 * limit, parses it and returns the preset; applying it is a separate call that first checks the
 * plug-in's id. Capturing goes the other way and picks the chunk or parameter form by the same
 * flag that applyPreset tests. Failures are thrown as RunError.
 */
#include "host/preset_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/errors.h"
#include "host/plugin.h"

namespace grizzlewick::host {

namespace {

struct FileCloser {
    // unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::vector<std::uint8_t> readFile(const std::string& path, std::size_t maxBytes) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) throw RunError("cannot read '" + path + "': " + std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        // Checked after each piece, so memory exceeds the limit by at most one 65536-byte buffer
        // before the read stops.
        if (bytes.size() > maxBytes)
            throw RunError("'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (std::ferror(f.get())) throw RunError("cannot read '" + path + "': " + std::strerror(errno));
    return bytes;
}

fxp::Preset loadPresetFile(const std::string& path) {
    const auto bytes = readFile(path, std::size_t{256} << 20);
    fxp::ReadResult r = fxp::read(bytes.data(), bytes.size());
    if (!r.ok) throw RunError("'" + path + "': " + r.error);
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(r.preset);
}

void applyPreset(Plugin& plugin, const fxp::Preset& preset) {
    const std::string foreign = fxp::checkPlugin(preset, plugin.effect()->uniqueID);
    if (!foreign.empty()) throw RunError(foreign);
    switch (preset.kind) {
        case fxp::Kind::OpaqueProgram:
        case fxp::Kind::OpaqueBank:
            if (!plugin.hasFlag(vst::effFlagsProgramChunks))
                throw RunError("the preset holds an opaque chunk, but the plug-in does not take chunks "
                               "(effFlagsProgramChunks is clear)");
            plugin.setChunk(preset.chunk, preset.kind == fxp::Kind::OpaqueProgram);
            break;
        case fxp::Kind::ParamProgram: {
            const std::size_t n = preset.params.size();
            const auto have = static_cast<std::size_t>(plugin.numParams());
            if (n != have)
                std::fprintf(stderr,
                             "grizzlewick-host: warning: the preset has %zu parameters, the plug-in %zu; "
                             "setting the first %zu\n",
                             n, have, n < have ? n : have);
            // Stops at the shorter list: with 10 values for 8 parameters, 0 to 7 are set; with 5
            // values, parameters 5 to 7 are not set here.
            for (std::size_t i = 0; i < n && i < have; ++i)
                plugin.setParameter(static_cast<int>(i), preset.params[i]);
            break;
        }
    }
    if (preset.kind != fxp::Kind::OpaqueBank && !preset.name.empty()) plugin.setProgramName(preset.name);
}

fxp::Preset capturePreset(Plugin& plugin) {
    fxp::Preset p;
    p.fxID = plugin.effect()->uniqueID;
    p.fxVersion = plugin.effect()->version;
    p.count = plugin.numParams();
    p.name = plugin.programName().substr(0, fxp::kProgramNameBytes - 1);
    if (plugin.hasFlag(vst::effFlagsProgramChunks)) {
        p.kind = fxp::Kind::OpaqueProgram;
        // True asks for the current program alone, matching the flag applyPreset passes for
        // OpaqueProgram.
        p.chunk = plugin.getChunk(true);
    } else {
        p.kind = fxp::Kind::ParamProgram;
        for (int i = 0; i < plugin.numParams(); ++i) p.params.push_back(plugin.getParameter(i));
    }
    return p;
}

}  // namespace grizzlewick::host
