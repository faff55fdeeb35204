// The shaper's table (ShaperTable): one entry per step of the shaper, and the default content
// that makes the stage a logarithmic expander with 128 levels.
#pragma once

namespace grizzlewick {

constexpr int kTableSize = 128;

// Entry i of the default table, 128 − i (entry 0 is 128, entry 127 is 1). Also for an index
// kept in double until it is clamped.
template <class Index>
constexpr Index defaultTableEntry(Index i) {
    return static_cast<Index>(kTableSize) - i;
}

}  // namespace grizzlewick
