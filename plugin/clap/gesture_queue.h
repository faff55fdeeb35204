// The editor's edits on their way to the host: written on the UI thread, taken by whichever
// thread runs process or flush (the host never runs both at once). A fixed ring: never
// allocates or locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace grizzlewick::clap {

struct Gesture {
    enum class Kind : std::uint8_t { begin, value, end };
    Kind kind;
    std::int32_t index;  // the parameter
    double value;        // for `value`: in the parameter's own range
};

class GestureQueue {
public:
    static constexpr std::size_t kCapacity = 512;

    // UI thread. False, and nothing queued, when the ring is full.
    bool push(const Gesture& gesture) {
        const std::size_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) >= kCapacity) return false;
        slots[tail % kCapacity] = gesture;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }
    // UI thread: slots left for push.
    std::size_t room() const {
        return kCapacity - (written.load(std::memory_order_relaxed) - taken.load(std::memory_order_acquire));
    }
    // Taking thread: the oldest gesture, left in place until pop (so that one the host could
    // not take now goes out next time); false when there is none.
    bool peek(Gesture& gesture) const {
        const std::size_t head = taken.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire)) return false;
        gesture = slots[head % kCapacity];
        return true;
    }
    void pop() { taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    Gesture slots[kCapacity] = {};
    std::atomic<std::size_t> written{0};  // by push
    std::atomic<std::size_t> taken{0};    // by pop
};

}  // namespace grizzlewick::clap
