// VST 3 preset files (.vstpreset), as hosts read them from their preset folders:
//
//   offset  field
//        0  'VST3'
//        4  int32 version: 1
//        8  the class id: 32 hex digits (ASCII) of its four words
//       40  int64 offset of the chunk list
//       48  the chunks' bytes
//     list  'List', int32 count, then for each chunk: 4-byte id, int64 offset, int64 size
//
// Every number little-endian. The component's state is the chunk 'Comp', the controller's
// 'Cont' (empty for this effect: its controller keeps nothing of its own), as Ardour writes them.
#pragma once

#include <string>
#include <vector>

namespace grizzlewick::vst3 {

// "065E57F666BEB99590A4DD7A79F830F2": the class id as hosts write it.
std::string classIdText();

// The preset file for a component state.
std::vector<unsigned char> presetFile(const std::vector<unsigned char>& componentState);

}  // namespace grizzlewick::vst3
