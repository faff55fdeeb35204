// Pieces of Turtle text that every file of the bundle's description writes the same way.
#pragma once

#include <cstdio>
#include <string>

namespace grizzlewick::lv2 {

inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A decimal that reads back as exactly this float (9 significant digits always do).
inline std::string decimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace grizzlewick::lv2
