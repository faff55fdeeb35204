// One MIDI control change as a VST 2.4 host hands it to an effect: effProcessEvents with
// `list`, for the programs and tests that send one.
#pragma once

#include "plugin/vst/aeffect.h"

namespace grizzlewick::tools {

struct ControlChange {
    ControlChange(unsigned char status, unsigned char controller, unsigned char value) {
        event.type = vst::kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(controller);
        event.midiData[2] = static_cast<char>(value);
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    }
    ControlChange(const ControlChange&) = delete;  // the list points at the event
    ControlChange& operator=(const ControlChange&) = delete;

    vst::VstMidiEvent event{};
    vst::VstEvents list{};
};

}  // namespace grizzlewick::tools
