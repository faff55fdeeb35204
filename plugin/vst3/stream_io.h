// Whole blocks through a host's byte stream, which may hand over fewer bytes per call than
// asked for.
#pragma once

#include "plugin/vst3/component_interfaces.h"

namespace grizzlewick::vst3 {

// Non-audio thread. Reads up to `capacity` bytes from the stream's current position; the
// number read (fewer when the stream ends first), or -1 when the stream reports an error
// before giving anything.
int32 readStream(IBStream& stream, unsigned char* buffer, int32 capacity);

// Non-audio thread. Writes all `size` bytes; false if the stream takes fewer.
bool writeStream(IBStream& stream, const unsigned char* data, int32 size);

}  // namespace grizzlewick::vst3
