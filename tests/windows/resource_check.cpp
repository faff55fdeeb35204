// resource_check <module.dll>: loads the module as a host would and checks that it carries the
// editor's six images as resources of type "PNG" with the right ids and sizes. Prints one line
// per image and a summary; exits 1 on any failure, 2 if the module does not load.
#include "resources/resource_ids.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace grizzlewick::testing {
namespace {

struct Expected {
    int id;
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
};

const Expected kImages[] = {
    {grizzlewick::kBackgroundImage, "background", 277, 340},
    {grizzlewick::kSliderTrackImage, "slider track", 234, 13},
    {grizzlewick::kSliderHandleImage, "slider handle", 28, 13},
    {grizzlewick::kShaperSwitchImage, "shaper switch", 102, 55},
    {grizzlewick::kFilterTypeImage, "filter type", 48, 60},
    {grizzlewick::kKnobImage, "knob", 28, 2400},
};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

const unsigned char* findPng(HMODULE module, int id, DWORD& size) {
    size = 0;
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (info == nullptr) {
        return nullptr;
    }
    HGLOBAL handle = LoadResource(module, info);
    if (handle == nullptr) {
        return nullptr;
    }
    size = SizeofResource(module, info);
    return static_cast<const unsigned char*>(LockResource(handle));
}

// The signature, then IHDR as the first chunk: length 13, width and height big-endian.
bool checkImage(HMODULE module, const Expected& image) {
    DWORD size = 0;
    const unsigned char* data = findPng(module, image.id, size);
    if (data == nullptr) {
        std::printf("resource_check: %d (%s): no PNG resource\n", image.id, image.name);
        return false;
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || bigEndian32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        std::printf("resource_check: %d (%s): %lu bytes, not a PNG\n", image.id, image.name,
                    static_cast<unsigned long>(size));
        return false;
    }
    const std::uint32_t width = bigEndian32(data + 16);
    const std::uint32_t height = bigEndian32(data + 20);
    const bool ok = width == image.width && height == image.height;
    std::printf("resource_check: %d (%s): %lu bytes, %lux%lu%s\n", image.id, image.name,
                static_cast<unsigned long>(size), static_cast<unsigned long>(width),
                static_cast<unsigned long>(height), ok ? "" : " WRONG SIZE");
    return ok;
}

int runCheck(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: resource_check <module.dll>\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::printf("resource_check: cannot load %s (error %lu)\n", argv[1],
                    static_cast<unsigned long>(GetLastError()));
        return 2;
    }
    int failures = 0;
    for (const Expected& image : kImages) {
        failures += checkImage(module, image) ? 0 : 1;
    }
    // Ids next to the six must miss: the editor's lookups of them answer "no image".
    for (int id : {127, 134}) {
        DWORD size = 0;
        if (findPng(module, id, size) != nullptr) {
            std::printf("resource_check: unexpected PNG resource %d\n", id);
            ++failures;
        }
    }
    FreeLibrary(module);
    std::printf("resource_check: %s: %s\n", argv[1], failures == 0 ? "all images ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
