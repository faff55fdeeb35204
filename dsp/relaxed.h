// A value shared between threads that is always written and read whole, with no ordering
// implied: a plain load or store on our targets, but defined behaviour (and clean under
// ThreadSanitizer) where a plain member would be a data race.
#pragma once

#include <atomic>

namespace grizzlewick {

template <typename T>
class Relaxed {
public:
    Relaxed() : value(T{}) {}
    Relaxed(T v) : value(v) {}  // NOLINT: reads like the plain member it stands for
    Relaxed(const Relaxed& other) : value(other.load()) {}
    Relaxed& operator=(const Relaxed& other) {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T v) {
        store(v);
        return *this;
    }
    operator T() const { return load(); }  // NOLINT
    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<T>::is_always_lock_free, "shared values must be lock-free");
    std::atomic<T> value;
};

}  // namespace grizzlewick
