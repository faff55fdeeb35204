// Which channel of the input file feeds each plug-in input, as `render` decides it, and the
// words its summary uses for that. Main thread.
#pragma once

#include <string>
#include <vector>

namespace grizzlewick::host {

// Per plug-in input, the file channel that feeds it, counted from 0. The channels picked with
// --channels (counted from 1; empty: none picked), else the file's own; taken in turn and
// wrapping round, so that one channel (a mono file) feeds every input. A file with more
// channels than the plug-in has inputs needs a pick: RunError naming both counts. UsageError
// for a picked channel the file lacks, or more picks than inputs. `in` names the file.
std::vector<int> mapChannels(const std::string& in, int fileChannels, int pluginInputs,
                             const std::vector<int>& picked);

// "channels 1,2 feed inputs 1,2", "mono: channel 1 feeds both inputs", "no inputs".
std::string describeChannels(const std::vector<int>& sources);

}  // namespace grizzlewick::host
