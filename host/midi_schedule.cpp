#include "host/midi_schedule.h"

#include <algorithm>
#include <cstddef>

namespace grz::host {

MidiSchedule::MidiSchedule(std::vector<MidiCc> events) : events_(std::move(events)) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const MidiCc& a, const MidiCc& b) { return a.frame < b.frame; });
    midi_.resize(events_.size());
    const std::size_t pointers = std::max<std::size_t>(events_.size(), 2);
    const std::size_t bytes = offsetof(vst::VstEvents, events) + pointers * sizeof(vst::VstEvent*);
    list_.resize((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
}

vst::VstEvents* MidiSchedule::forBlock(std::int64_t blockStart, int frames) {
    auto* list = reinterpret_cast<vst::VstEvents*>(list_.data());
    vst::VstEvent** slots = list->events;  // list_ holds room for size() of them
    int count = 0;
    while (next_ < events_.size() && events_[next_].frame < blockStart + frames) {
        const MidiCc& cc = events_[next_];
        vst::VstMidiEvent& m = midi_[next_];
        m = vst::VstMidiEvent{};
        m.type = vst::kVstMidiType;
        m.byteSize = sizeof(vst::VstMidiEvent);
        m.deltaFrames = static_cast<vst::int32>(std::max<std::int64_t>(cc.frame - blockStart, 0));
        m.flags = 1;  // kVstMidiEventIsRealtime
        m.midiData[0] = static_cast<char>(0xB0 | (cc.channel - 1));
        m.midiData[1] = static_cast<char>(cc.controller);
        m.midiData[2] = static_cast<char>(cc.value);
        slots[count++] = reinterpret_cast<vst::VstEvent*>(&m);
        ++next_;
    }
    if (count == 0) return nullptr;
    list->numEvents = count;
    list->reserved = 0;
    return list;
}

}  // namespace grz::host
