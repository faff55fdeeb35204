/*
 * Turns --set keys into parameter indices and sends the values to the plug-in. applyAssignments()
 * makes two passes: the first calls resolveParameter(), which only queries the plug-in and may
 * throw, and the second does the setting.
 */
#include "host/parameters.h"

#include <cctype>
#include <cstdio>

#include "host/errors.h"
#include "host/plugin.h"

namespace grizzlewick::host {

namespace {

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char from a
    // non-ASCII name can hold; hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool allDigits(const std::string& s) {
    // The loop alone would accept an empty key as a number. "-1" and "1.5" contain a non-digit and
    // are therefore looked up as names.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

int resolveParameter(Plugin& plugin, const std::string& key) {
    const int count = plugin.numParams();
    if (allDigits(key)) {
        const long long index = parseInteger(key, "--set", 0, 1LL << 31);
        // Compared as long long, before narrowing; the cast below then fits because index is less
        // than an int. With 12 parameters, 11 passes and 12 is refused.
        if (index >= count)
            throw UsageError("--set: parameter index " + key + " does not exist (the plug-in has " +
                             std::to_string(count) + " parameters, 0 .. " + std::to_string(count - 1) + ")");
        return static_cast<int>(index);
    }
    const std::string wanted = lower(trim(key));
    std::vector<int> matches;
    // Goes through all parameters even after a match, so that the error for a shared name can list
    // each index, such as "2, 5".
    for (int i = 0; i < count; ++i)
        if (lower(trim(plugin.paramName(i))) == wanted) matches.push_back(i);
    if (matches.empty())
        throw UsageError("--set: the plug-in has no parameter named '" + key +
                         "' (see `grizzlewick-host info MODULE`)");
    if (matches.size() > 1) {
        std::string list;
        for (int m : matches) list += (list.empty() ? "" : ", ") + std::to_string(m);
        throw UsageError("--set: parameter name '" + key + "' is ambiguous (indices " + list +
                         "); use an index");
    }
    return matches.front();
}

void applyAssignments(Plugin& plugin, const std::vector<ParamAssignment>& assignments) {
    std::vector<int> indices;
    for (const auto& a : assignments) indices.push_back(resolveParameter(plugin, a.key));
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const float v = assignments[i].value;
        // Written as a negation so that NaN, which fails both comparisons, is warned about too.
        if (!(v >= 0.0f && v <= 1.0f))
            std::fprintf(stderr, "grizzlewick-host: warning: --set %s=%g is outside the normalised range 0 .. 1\n",
                         assignments[i].key.c_str(), static_cast<double>(v));
        plugin.setParameter(indices[i], v);
    }
}

}  // namespace grizzlewick::host
