#include "plugin/vst3/stream_io.h"

namespace grizzlewick::vst3 {

int32 readStream(IBStream& stream, unsigned char* buffer, int32 capacity) {
    int32 total = 0;
    while (total < capacity) {
        int32 got = 0;
        const tresult result = stream.read(buffer + total, capacity - total, &got);
        if (result != kResultOk) return total > 0 ? total : -1;
        if (got <= 0) break;  // the end of the stream
        total += got > capacity - total ? capacity - total : got;
    }
    return total;
}

bool writeStream(IBStream& stream, const unsigned char* data, int32 size) {
    int32 total = 0;
    while (total < size) {
        int32 put = 0;
        // The stream only reads from the buffer; its parameter lacks the const.
        if (stream.write(const_cast<unsigned char*>(data) + total, size - total, &put) != kResultOk || put <= 0)
            return false;
        total += put;
    }
    return true;
}

}  // namespace grizzlewick::vst3
