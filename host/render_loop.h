// The audio loop of `render`: every buffer sized once, then block after block from the input
// file through the plug-in (with the block's MIDI events) into the output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/levels.h"

namespace grizzlewick::host {

class AudioReader;
class AudioWriter;
class MidiSchedule;
class Plugin;

class RenderLoop {
public:
    // Main thread. Plug-in input j reads file channel sources[j] (channel_map.h), counted from 0.
    RenderLoop(Plugin& plugin, int fileChannels, const std::vector<int>& sources, std::size_t blockFrames);

    // Main thread, as the host's audio thread; never allocates. Reads up to one block, runs
    // it through the plug-in and writes it; returns the frames done, 0 at the end of the input.
    std::size_t step(AudioReader& reader, MidiSchedule& midi, AudioWriter& writer);

    std::int64_t framesDone() const { return done; }
    const LevelMeter& inputLevel() const { return levelIn; }
    const LevelMeter& outputLevel() const { return levelOut; }

private:
    Plugin& plugin;
    std::size_t block;
    std::size_t fileChannels;
    std::vector<std::size_t> sources;  // per plug-in input
    std::size_t outputs;
    std::vector<float> fileIn, fileOut;  // interleaved, as the files hold them
    std::vector<float> inBuf, outBuf;    // one run of `block` frames per plug-in channel
    std::vector<float*> inPtr, outPtr;
    std::int64_t done = 0;
    LevelMeter levelIn, levelOut;
};

}  // namespace grizzlewick::host
