// The words of a saved-state block as the module tests read and write them (a word the block
// is too short for reads as 0).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace grizzlewick::testing {

inline float wordFloat(const std::vector<unsigned char>& block, int word) {
    float v = 0;
    if (block.size() >= static_cast<std::size_t>(word + 1) * 4) std::memcpy(&v, block.data() + word * 4, 4);
    return v;
}

inline std::int32_t wordInt(const std::vector<unsigned char>& block, int word) {
    std::int32_t v = 0;
    if (block.size() >= static_cast<std::size_t>(word + 1) * 4) std::memcpy(&v, block.data() + word * 4, 4);
    return v;
}

inline void putWord(std::vector<unsigned char>& block, int word, std::int32_t v) {
    std::memcpy(block.data() + word * 4, &v, 4);
}

// A block with a drawn table (entries beyond the staircase's range too) and non-default gain
// and pre filter type, from a block the effect saved.
inline void makeOddBlock(std::vector<unsigned char>& block) {
    if (block.size() < 141 * 4) return;
    const std::int32_t odd[] = {200, -50, 0, 128, 129, 64, -1, 1000};
    for (int i = 0; i < 128; ++i) putWord(block, 8 + i, i < 8 ? odd[i] : (i * 37) % 300 - 100);
    const float gain = 0.7f, types = 1 / 3.0f;
    std::memcpy(block.data() + 4, &gain, 4);
    std::memcpy(block.data() + 137 * 4, &types, 4);
}

}  // namespace grizzlewick::testing
