// The report of a check program (a tool or test that is not a gtest binary): one line per
// check, "ok" or "FAIL" and what was checked, flushed at once so that a hang shows how far it
// got, and one summary line at its end, in the same form for every program.
#pragma once

#include <cstdio>
#include <string>

namespace grizzlewick::tools {

inline int checks = 0;
inline int failures = 0;

inline void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    ++checks;
    if (!ok) ++failures;
}

// "NAME: 11 passed, 1 failed"; returns the exit status, 1 after any failure, else 0.
inline int summary(const std::string& name) {
    std::printf("%s: %d passed, %d failed\n", name.c_str(), checks - failures, failures);
    std::fflush(stdout);
    return failures ? 1 : 0;
}

}  // namespace grizzlewick::tools
