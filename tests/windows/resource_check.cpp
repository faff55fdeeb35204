// resource_check <module.dll>: loads the module as a host would and checks that it carries the
// editor's six images as resources of type "PNG" with the right ids and sizes. Prints one line
// per check and a summary (tests/support/check_report.h); exits 1 on any failure.
#include "resources/resource_ids.h"
#include "tests/support/check_report.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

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

std::string described(const Expected& image) { return std::to_string(image.id) + " (" + image.name + ")"; }

// The signature, then IHDR as the first chunk: length 13, width and height big-endian.
void checkImage(HMODULE module, const Expected& image) {
    DWORD size = 0;
    const unsigned char* data = findPng(module, image.id, size);
    if (data == nullptr) return check(false, described(image) + ": no PNG resource");
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::string bytes = described(image) + ": " + std::to_string(size) + " bytes";
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || bigEndian32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return check(false, bytes + ", not a PNG");
    const std::uint32_t width = bigEndian32(data + 16);
    const std::uint32_t height = bigEndian32(data + 20);
    check(width == image.width && height == image.height,
          bytes + ", " + std::to_string(width) + "x" + std::to_string(height) + " (wanted " +
              std::to_string(image.width) + "x" + std::to_string(image.height) + ")");
}

int runCheck(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: resource_check <module.dll>\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    check(module != nullptr, std::string("loaded ") + argv[1] +
                                 (module ? "" : " (error " + std::to_string(GetLastError()) + ")"));
    if (module == nullptr) return summary("resource_check");
    for (const Expected& image : kImages) checkImage(module, image);
    // Ids next to the six must miss: the editor's lookups of them answer "no image".
    for (int id : {127, 134}) {
        DWORD size = 0;
        check(findPng(module, id, size) == nullptr, "no PNG resource " + std::to_string(id));
    }
    FreeLibrary(module);
    return summary("resource_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
