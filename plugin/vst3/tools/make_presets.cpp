// Writes the factory presets as VST 3 preset files, from the program files that
// presets/make_presets.py writes: OUT_DIR/<vendor>/<effect>/<preset name>.vstpreset, the folders
// under which hosts look in their preset folders (Ardour names each preset after its file).
// Usage: make_presets OUT_DIR PRESET.fxp...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "plugin/identity.h"
#include "plugin/vst3/tools/preset_file.h"
#include "presets/factory_preset.h"

namespace grizzlewick::vst3 {
namespace {

int makePresets(const std::filesystem::path& out, int count, char** files) {
    const std::filesystem::path folder = out / kVendorString / kEffectName;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "make_presets: cannot make " << folder.string() << ": " << error.message() << "\n";
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        presets::FactoryPreset preset;
        std::string reason;
        if (!presets::readFactoryPreset(files[i], preset, reason)) {
            std::cerr << "make_presets: " << reason << "\n";
            return 1;
        }
        const std::filesystem::path path = folder / (preset.name + ".vstpreset");
        const std::vector<unsigned char> image = presetFile(preset.block);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        file.close();
        if (!file) {
            std::cerr << "make_presets: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace grizzlewick::vst3

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_presets OUT_DIR PRESET.fxp...\n";
        return 2;
    }
    return grizzlewick::vst3::makePresets(argv[1], argc - 2, argv + 2);
}
