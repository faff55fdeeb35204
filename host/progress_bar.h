// A progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

namespace grizzlewick::host {

class ProgressBar {
public:
    explicit ProgressBar(std::int64_t total);
    // Audio loop; never allocates; redraws at most ten times a second.
    void update(std::int64_t done);
    // Clears the bar's line.
    void finish();

private:
    std::int64_t total;
    bool enabled;
    double lastDraw = -1.0;
};

}  // namespace grizzlewick::host
