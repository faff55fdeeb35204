// A module loaded, used and unloaded again and again, as hosts scan: after a few lives to
// settle, the heap may grow by no more than the C runtime keeps of each load.
#pragma once

#include <cstdio>
#include <functional>

#include "tests/support/check_report.h"
#include "tools/module_loader.h"

namespace grizzlewick::testing {

// `life` is one load, use and unload; false if any part failed. Two checks in the report.
inline void reloadCheck(int cycles, const std::function<bool()>& life) {
    constexpr int kFirstLives = 3;
    constexpr std::size_t kResiduePerLife = 1024;
    bool ok = true;
    for (int i = 0; i < kFirstLives && ok; ++i) ok = life();
    const std::size_t settled = tools::heapInUse();
    for (int i = 0; i < cycles && ok; ++i) ok = life();
    check(ok, "every life: loaded, used, left and unloaded");
    const std::size_t after = tools::heapInUse();
    std::printf("     heap in use after %d lives %zu bytes, after %d more %zu bytes\n", kFirstLives, settled, cycles, after);
    check(after <= settled + kResiduePerLife * static_cast<std::size_t>(cycles), "nothing stays behind");
}

}  // namespace grizzlewick::testing
