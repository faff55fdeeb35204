/*
 * Turns a list of control changes into the event lists a plug-in receives block by block. The
 * constructor does the sorting and the allocating; forBlock() then fills the same buffers from a
 * cursor, `next`, that only moves forward, so one object plays its schedule once.
 */
#include "host/midi_schedule.h"

#include <algorithm>
#include <cstddef>

namespace grizzlewick::host {

MidiSchedule::MidiSchedule(std::vector<MidiCc> schedule) : events(std::move(schedule)) {
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiCc& a, const MidiCc& b) { return a.frame < b.frame; });
    midi.resize(events.size());
    const std::size_t pointers = std::max<std::size_t>(events.size(), 2);
    const std::size_t bytes = offsetof(vst::VstEvents, events) + pointers * sizeof(vst::VstEvent*);
    // Rounds up to whole max_align_t units, which also aligns the storage for the list. With
    // 32-byte units, 56 bytes need (56 + 31) / 32 = 2 units.
    listStorage.resize((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
}

vst::VstEvents* MidiSchedule::forBlock(std::int64_t blockStart, int frames) {
    auto* list = reinterpret_cast<vst::VstEvents*>(listStorage.data());
    vst::VstEvent** slots = list->events;  // listStorage holds room for size() of them
    int count = 0;
    while (next < events.size() && events[next].frame < blockStart + frames) {
        const MidiCc& cc = events[next];
        vst::VstMidiEvent& m = midi[next];
        m = vst::VstMidiEvent{};
        m.type = vst::kVstMidiType;
        m.byteSize = sizeof(vst::VstMidiEvent);
        // For a block at 512, frame 600 gives offset 88. An event from before the block is
        // delivered late, at offset 0, rather than dropped.
        m.deltaFrames = static_cast<vst::int32>(std::max<std::int64_t>(cc.frame - blockStart, 0));
        m.flags = 1;  // kVstMidiEventIsRealtime
        // 0xB0 is the control change status; channels count from 1, so channel 3 gives 0xB2.
        m.midiData[0] = static_cast<char>(0xB0 | (cc.channel - 1));
        m.midiData[1] = static_cast<char>(cc.controller);
        m.midiData[2] = static_cast<char>(cc.value);
        slots[count++] = reinterpret_cast<vst::VstEvent*>(&m);
        ++next;
    }
    if (count == 0) return nullptr;
    list->numEvents = count;
    list->reserved = 0;
    return list;
}

}  // namespace grizzlewick::host
