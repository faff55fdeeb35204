// The report of a check program (a test that is not a gtest binary): one line per check,
// "ok" or "FAIL" and what was checked, flushed at once so that a hang shows how far it got.
#pragma once

#include <cstdio>
#include <string>

namespace grizzlewick::testing {

inline int failures = 0;

inline void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

}  // namespace grizzlewick::testing
