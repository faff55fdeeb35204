// The length an audio file's header announces, read from the header itself. libsndfile
// reports only the frames the file holds (it trims a data chunk that runs past the end of
// the file), so a file cut short would pass for a short file without this. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace grizzlewick::host {

// The frames that the header of the regular file `path` ("-": standard input, if it is a
// regular file) announces: RIFF, RIFX and RF64 WAVE, W64 and AU by their data chunk's size
// over `bytesPerFrame` (0 for a format without a fixed frame size, such as ADPCM: no answer),
// AIFF and AIFC by their COMM chunk. -1 for any other file, a header that names no length (an
// AU or RF64 size of 0xFFFFFFFF) or one that cannot be read.
std::int64_t headerFrames(const std::string& path, int bytesPerFrame);

}  // namespace grizzlewick::host
