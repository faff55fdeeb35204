/*
 * Chooses a file channel for each plug-in input and puts the choice into words. mapChannels first
 * refuses picks or channel counts that do not fit, then deals the channels out in turn;
 * describeChannels takes its result. Picks count from 1 and the resulting sources from 0, so text
 * made from sources adds 1 again.
 */
#include "host/channel_map.h"

#include <algorithm>

#include "host/errors.h"

namespace grizzlewick::host {

namespace {

std::string countOf(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// "1,2,3" of numbers counted from `base`.
std::string listOf(const std::vector<int>& numbers, int base) {
    // The base is added to each number: sources {0,1} with base 1 read "1,2", while picks already
    // count from 1 and pass 0.
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n + base);
    return text;
}

}  // namespace

std::vector<int> mapChannels(const std::string& in, int fileChannels, int pluginInputs,
                             const std::vector<int>& picked) {
    if (!picked.empty()) {
        if (static_cast<int>(picked.size()) > pluginInputs)
            throw UsageError("--channels " + listOf(picked, 0) + ": the plug-in has " + countOf(pluginInputs, "input"));
        for (int c : picked)
            if (c < 1 || c > fileChannels)
                throw UsageError("--channels: IN '" + in + "' has no channel " + std::to_string(c) + " (it has " +
                                 countOf(fileChannels, "channel") + ")");
    } else if (fileChannels > pluginInputs && pluginInputs > 0) {
        // Builds the example for the message: a file with 6 channels and a plug-in with 2 inputs
        // suggest "--channels 1,2". A plug-in without inputs does not come here and gets an empty
        // map.
        std::vector<int> first(static_cast<std::size_t>(pluginInputs));
        for (int i = 0; i < pluginInputs; ++i) first[static_cast<std::size_t>(i)] = i + 1;
        throw RunError("IN '" + in + "' has " + countOf(fileChannels, "channel") + ", the plug-in " +
                       countOf(pluginInputs, "input") + ": pick " + std::to_string(pluginInputs) +
                       " with --channels (e.g. --channels " + listOf(first, 0) + ")");
    }
    std::vector<int> sources(static_cast<std::size_t>(pluginInputs));
    for (int i = 0; i < pluginInputs; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        // Picks 3,1 over four inputs give sources 2,0,2,0; a stereo file without picks gives
        // 0,1,0,1. Without picks fileChannels is the divisor, so it must not be 0 if there are
        // inputs.
        sources[at] = picked.empty() ? i % fileChannels : picked[at % picked.size()] - 1;
    }
    return sources;
}

std::string describeChannels(const std::vector<int>& sources) {
    if (sources.empty()) return "no inputs";
    // A single input also passes this test, hence the size check below: {0} reads "channel 1 feeds
    // input 1", and {0,0,0} reads "mono: channel 1 feeds all 3 inputs".
    const bool one = std::all_of(sources.begin(), sources.end(), [&](int c) { return c == sources.front(); });
    if (one && sources.size() > 1)
        return "mono: channel " + std::to_string(sources.front() + 1) + " feeds " +
               (sources.size() == 2 ? std::string("both") : "all " + std::to_string(sources.size())) + " inputs";
    std::vector<int> inputs(sources.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i] = static_cast<int>(i);
    const bool single = sources.size() == 1;
    return (single ? "channel " : "channels ") + listOf(sources, 1) + (single ? " feeds input " : " feed inputs ") +
           listOf(inputs, 1);
}

}  // namespace grizzlewick::host
