/*
 * Draws a text bar on stderr by returning to the start of the line and overwriting it. lastDraw
 * carries the state: negative until the first drawing, then the time that limits redraws and tells
 * finish there is something to clear.
 */
#include "host/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace grizzlewick::host {

namespace {
double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}
constexpr int kWidth = 40;
}  // namespace

ProgressBar::ProgressBar(std::int64_t total) : total(total), enabled(isatty(STDERR_FILENO) == 1) {}

void ProgressBar::update(std::int64_t done) {
    if (!enabled || total <= 0) return;
    const double t = now();
    if (lastDraw >= 0.0 && t - lastDraw < 0.1) return;
    lastDraw = t;
    const double fraction = done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    char bar[kWidth + 1];
    const int filled = static_cast<int>(fraction * kWidth);
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%", bar, static_cast<int>(fraction * 100.0));
}

void ProgressBar::finish() {
    // The bar fills 47 columns, so 48 spaces cover it.
    if (enabled && lastDraw >= 0.0) std::fprintf(stderr, "\r%*s\r", kWidth + 8, "");
}

}  // namespace grizzlewick::host
