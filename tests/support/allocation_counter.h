// Counts heap allocations (through operator new) while counting is on. The replacement
// operators live in allocation_counter.cpp, linked into the test program.
#pragma once

#include <atomic>

namespace grizzlewick::testing {

extern std::atomic<bool> countAllocations;
extern std::atomic<int> allocations;

}  // namespace grizzlewick::testing
