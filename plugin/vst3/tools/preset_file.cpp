/*
 * Builds the image front to back in one pass. The offsets come from sizes summed before any byte
 * is written, so every part must be appended in the order and length those sums assume.
 */
#include "plugin/vst3/tools/preset_file.h"

#include <cstdint>
#include <cstdio>

#include "plugin/vst3/vst3_identity.h"

namespace grizzlewick::vst3 {
namespace {

constexpr std::size_t kHeaderBytes = 48;
constexpr std::size_t kListBytes = 8 + 2 * 20;  // 'List', the count, two entries

void putBytes(std::vector<unsigned char>& out, const std::string& text) {
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
}

// Shifts make the result independent of the machine's byte order: 2 in 4 bytes becomes 02 00 00
// 00.
void putLittle(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

std::string classIdText() {
    std::string text;
    for (std::uint32_t word : kClassIdWords) {
        // Eight digits and the terminator; zero padding keeps 0x065E57F6 eight long.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(word));
        text += hex;
    }
    return text;
}

std::vector<unsigned char> presetFile(const std::vector<unsigned char>& componentState) {
    // A 564-byte state, for example, puts the list at 48 + 564 = 612.
    const std::uint64_t stateAt = kHeaderBytes, listAt = kHeaderBytes + componentState.size();
    std::vector<unsigned char> out;
    out.reserve(kHeaderBytes + componentState.size() + kListBytes);
    putBytes(out, "VST3");
    putLittle(out, 1, 4);
    putBytes(out, classIdText());
    putLittle(out, listAt, 8);
    out.insert(out.end(), componentState.begin(), componentState.end());
    putBytes(out, "List");
    putLittle(out, 2, 4);
    putBytes(out, "Comp");
    putLittle(out, stateAt, 8);
    putLittle(out, componentState.size(), 8);
    putBytes(out, "Cont");
    putLittle(out, listAt, 8);  // empty: it ends where the list begins
    putLittle(out, 0, 8);
    return out;
}

}  // namespace grizzlewick::vst3
