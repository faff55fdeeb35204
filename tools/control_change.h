// One MIDI control change as a host hands it to a VST 2.4 effect (effProcessEvents), for the
// programs and tests that send one.
#pragma once

#include "plugin/vst/aeffect.h"

namespace grizzlewick::tools {

class ControlChange {
public:
    ControlChange(unsigned char status, unsigned char controller, unsigned char value) {
        event.type = vst::kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(controller);
        event.midiData[2] = static_cast<char>(value);
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    }
    ControlChange(const ControlChange&) = delete;  // the list points into the object
    ControlChange& operator=(const ControlChange&) = delete;

    // The list for effProcessEvents, valid while the object lives.
    vst::VstEvents* events() { return &list; }

private:
    vst::VstMidiEvent event{};
    vst::VstEvents list{};
};

}  // namespace grizzlewick::tools
