// The two ways a command fails. Both are caught in main() and turned into one line on stderr;
// neither ever crosses a plug-in's stack frame (the host callback catches nothing and throws
// nothing).
#pragma once

#include <stdexcept>
#include <string>

namespace grizzlewick::host {

// The command line itself is wrong (unknown option, not a number, unknown parameter): exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The request was well-formed but could not be carried out (file, module, plug-in): exit 1.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr int kExitRunError = 1;
constexpr int kExitUsageError = 2;

}  // namespace grizzlewick::host
