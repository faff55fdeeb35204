/*
 * Turns one program file into a FactoryPreset, or into a one-line reason for refusing it. The file
 * is read whole, parsed, then checked for plug-in, kind, block size and name, and the first
 * failure ends the call.
 */
#include "presets/factory_preset.h"

#include <fstream>
#include <iterator>

#include "host/fxp.h"
#include "plugin/identity.h"
#include "plugin/state_chunk.h"

namespace grizzlewick::presets {
namespace {

// Compares against ASCII ranges, so the locale has no say and an accented letter fails. Inner
// spaces pass, outer ones don't.
bool plainName(const std::string& name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != ' ' && c != '-') return false;
    }
    return true;
}

std::string stemOf(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    const std::string::size_type dot = file.rfind(".fxp");
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

bool readFactoryPreset(const std::string& path, FactoryPreset& preset, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened";
        return false;
    }
    // The extra parentheses around the first argument stop this line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const fxp::ReadResult r = fxp::read(image.data(), image.size());
    if (!r.ok) {
        error = path + ": " + r.error;
        return false;
    }
    const std::string foreign = fxp::checkPlugin(r.preset, kUniqueId);
    const auto size = static_cast<std::int32_t>(r.preset.chunk.size());
    // The size must match exactly; isReadable runs only once it does.
    if (!foreign.empty() || r.preset.kind != fxp::Kind::OpaqueProgram || size != state::kWordCount * 4 ||
        !state::isReadable(r.preset.chunk.data(), size)) {
        error = path + ": not a whole state block of this effect in an opaque program";
        return false;
    }
    if (!plainName(r.preset.name)) {
        error = path + ": the name \"" + r.preset.name + "\" is not plain letters, digits, spaces and hyphens";
        return false;
    }
    // Filled only after every check, so a refused file leaves the caller's preset untouched.
    preset.stem = stemOf(path);
    preset.name = r.preset.name;
    preset.block.assign(r.preset.chunk.begin(), r.preset.chunk.end());
    return true;
}

}  // namespace grizzlewick::presets
