// The saved-state block: 141 little-endian 32-bit words, the same bytes on every target.
#pragma once

#include <cstdint>

#include "dsp/bits.h"
#include "plugin/identity.h"

namespace grizzlewick::state {

constexpr int kWordCount = 141;
constexpr int kVersionWord = 0;
constexpr int kPreGainWord = 1;
constexpr int kPrePanWord = 2;
constexpr int kPostGainWord = 3;
constexpr int kShaperSwWord = 5;  // words 4, 6 and 7 are reserved: written 0, ignored
constexpr int kTableWord = 8;     // words 8 … 135: table entries 0 … 127
constexpr int kWetDryWord = 136;  // from version 1.01
// Words 137 … 140, from version 1.05: both filter types, then both cutoffs. This is the stored
// format's order (saved blocks keep it), not the parameter indices' (type, cutoff, type, cutoff).
constexpr int kPreFilterTypeWord = 137;
constexpr int kPostFilterTypeWord = 138;
constexpr int kPreCutoffWord = 139;
constexpr int kPostCutoffWord = 140;
static_assert(kPostCutoffWord == kWordCount - 1, "the filter words end the block");

constexpr float kVersion = 1.05f;  // what we write
constexpr float kWetDryVersion = 1.01f;
constexpr float kFilterVersion = 1.05f;

// Bytes a block of the given version must hold for every word that version reads.
constexpr std::int32_t bytesFor(int lastWord) { return (lastWord + 1) * 4; }

inline void putWord(unsigned char* block, int word, std::uint32_t bits) {
    unsigned char* p = block + word * 4;
    p[0] = static_cast<unsigned char>(bits);
    p[1] = static_cast<unsigned char>(bits >> 8);
    p[2] = static_cast<unsigned char>(bits >> 16);
    p[3] = static_cast<unsigned char>(bits >> 24);
}

inline std::uint32_t getWord(const unsigned char* block, int word) {
    const unsigned char* p = block + word * 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void putFloat(unsigned char* block, int word, float v) { putWord(block, word, floatBits(v)); }

inline float getFloat(const unsigned char* block, int word) { return floatOf(getWord(block, word)); }

inline void putInt(unsigned char* block, int word, std::int32_t v) {
    putWord(block, word, static_cast<std::uint32_t>(v));
}

inline std::int32_t getInt(const unsigned char* block, int word) {
    return static_cast<std::int32_t>(getWord(block, word));
}

// The block's version; 0 for a block too short to say.
inline float versionOf(const unsigned char* block, std::int32_t size) {
    return block && size >= bytesFor(kVersionWord) ? getFloat(block, kVersionWord) : 0.0f;
}

// The last word a block of this version holds.
inline int lastWordOf(float version) {
    return version >= kFilterVersion   ? kPostCutoffWord
           : version >= kWetDryVersion ? kWetDryWord
                                       : kTableWord + kTableSize - 1;
}

// Whether a block of `size` bytes is read at all: its version lies strictly between 1 and 2
// and it holds every word that version selects. Any other block leaves the defaults.
inline bool isReadable(const unsigned char* block, std::int32_t size) {
    const float version = versionOf(block, size);
    return version > 1.0f && version < 2.0f && size >= bytesFor(lastWordOf(version));
}

}  // namespace grizzlewick::state
