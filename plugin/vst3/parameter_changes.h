// The host's parameter changes for one block, applied where they fall: the block runs in
// stretches between the points, so a point at sample offset n takes effect from sample n on,
// as if the host had ended one block there and begun the next with the new value.
#pragma once

#include "plugin/identity.h"
#include "plugin/vst3/processor_interfaces.h"

namespace grizzlewick::vst3 {

// Audio thread; never allocates or locks. For `frames` samples: calls apply(index, value)
// for every point of a queue whose id is a host parameter (0 … kNumParams − 1), in the order of
// the offsets (points past the block come last, after the audio), and run(start, count) for
// each stretch between them; no run when frames <= 0. Changes may be null.
template <typename Apply, typename Run>
void processWithChanges(IParameterChanges* changes, int32 frames, Apply&& apply, Run&& run) {
    struct Cursor {
        IParamValueQueue* queue;
        int32 index;  // parameter
        int32 count;
        int32 next;   // point
        int32 offset;
        ParamValue value;
        // Loads point `next`, skipping any the queue cannot give.
        bool load() {
            for (; next < count; ++next)
                if (queue->getPoint(next, offset, value) == kResultOk) return true;
            return false;
        }
    };
    // Hosts send one queue per changed parameter; more than this are applied at the start.
    constexpr int kMaxQueues = 4 * kNumParams;
    Cursor cursors[kMaxQueues];
    int used = 0;
    const int32 queues = changes ? changes->getParameterCount() : 0;
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue) continue;
        const ParamID id = queue->getParameterId();
        if (id >= static_cast<ParamID>(kNumParams)) continue;
        Cursor c{queue, static_cast<int32>(id), queue->getPointCount(), 0, 0, 0.0};
        if (!c.load()) continue;
        if (used < kMaxQueues) {
            cursors[used++] = c;
        } else {
            do apply(c.index, c.value);
            while (++c.next, c.load());
        }
    }
    int32 position = 0;
    while (true) {
        // Everything due at this position, then the stretch up to the next point.
        int32 until = frames;
        for (int i = 0; i < used; ++i) {
            Cursor& c = cursors[i];
            while (c.next < c.count && c.offset <= position) {
                apply(c.index, c.value);
                ++c.next;
                c.load();
            }
            if (c.next < c.count && c.offset < until) until = c.offset;
        }
        if (position >= frames) break;
        run(position, until - position);
        position = until;
    }
    // Points at or past the block's end hold from the next block on.
    for (int i = 0; i < used; ++i) {
        Cursor& c = cursors[i];
        for (; c.next < c.count; ++c.next, c.load()) apply(c.index, c.value);
    }
}

}  // namespace grizzlewick::vst3
