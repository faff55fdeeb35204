// The editor's pixels against a reference image, for the test hosts' window checks.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/toolkit/png_decode.h"
#include "tests/support/check_report.h"
#include "tests/support/host_window.h"

namespace grizzlewick::testing {

inline bool readPng(const char* path, Pixels& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && toolkit::decodePng(bytes.data(), bytes.size(), out.rgba, out.width, out.height);
}

// Pixels whose colour differs (alpha aside), and the rows they lie in; -1 for other sizes.
inline int differingPixels(const Pixels& a, const Pixels& b, int& firstRow, int& lastRow) {
    firstRow = -1;
    lastRow = -1;
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) == 0) continue;
            ++n;
            if (firstRow < 0) firstRow = y;
            lastRow = y;
        }
    return n;
}

// The plug-in's window in the host window shows exactly the reference image: two checks.
inline void checkAgainstTheReference(HostWindow& window, const Pixels& reference) {
    Pixels shot;
    int first = 0, last = 0;
    const bool shown = window.capture(shot) && shot.width == reference.width && shot.height == reference.height;
    check(shown, "the plug-in's window shows " + std::to_string(reference.width) + " x " +
                     std::to_string(reference.height) + " pixels");
    const int differing = differingPixels(shot, reference, first, last);
    check(differing == 0, "it equals the reference render pixel for pixel (" + std::to_string(differing) +
                              " differ, rows " + std::to_string(first) + " to " + std::to_string(last) + ")");
}

}  // namespace grizzlewick::testing
