// MIDI control changes to deliver during a render, handed to the plug-in per block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/cli.h"
#include "plugin/vst/aeffect.h"

namespace grizzlewick::host {

class MidiSchedule {
public:
    // Sorts by frame (stable: events on one frame keep their command-line order) and sizes
    // every buffer for the worst case, so that forBlock() never allocates.
    explicit MidiSchedule(std::vector<MidiCc> schedule);

    // Audio loop; never allocates. The events of frames [blockStart, blockStart + frames) with
    // deltaFrames = frame - blockStart, or nullptr if there are none. Blocks must be asked for
    // in order. The list stays valid until the next call.
    vst::VstEvents* forBlock(std::int64_t blockStart, int frames);

    std::size_t size() const { return events.size(); }
    std::int64_t lastFrame() const { return events.empty() ? -1 : events.back().frame; }

private:
    std::vector<MidiCc> events;
    std::vector<vst::VstMidiEvent> midi;
    std::vector<std::max_align_t> listStorage;  // a VstEvents with room for every event pointer
    std::size_t next = 0;
};

}  // namespace grizzlewick::host
