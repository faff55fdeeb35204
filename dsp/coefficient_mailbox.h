// Hands filter coefficient sets from control threads to the audio thread without a lock.
//
// A set (freq and damp, the two values a tick reads) travels packed in one 64-bit atomic, so
// the audio thread always sees a whole set from one computation, never a mix of two. A
// counter says how many sets were published; the audio thread applies the band-state guard
// that each setup owes once per publication when it picks the new set up, so that the order
// of state changes is the same as if setup had run between two samples.
//
// Written over the atomic it travels in: std::atomic for the effect (CoefficientMailbox), a
// test's stand-in that lets the other side's whole operation in between any two steps of one
// side, so that every interleaving of the two is tried (tests/dsp/coefficient_mailbox_test.cpp).
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/bits.h"
#include "dsp/state_variable_filter.h"

namespace grizzlewick {

template <template <class> class Atomic>
class BasicCoefficientMailbox {
public:
    // Any thread; never blocks. Several writers may publish at once: the last store wins.
    void publish(const CStateVariableFilter::Coefficients& pre,
                 const CStateVariableFilter::Coefficients& post) {
        preSet.store(pack(pre), std::memory_order_relaxed);
        postSet.store(pack(post), std::memory_order_relaxed);
        preCutoff.store(pre.cutoff, std::memory_order_relaxed);
        postCutoff.store(post.cutoff, std::memory_order_relaxed);
        generation.fetch_add(1, std::memory_order_release);
    }

    // Audio thread; never allocates or locks. Returns the number of publications since the
    // caller's last pick-up (0: nothing new) and fills the newest sets.
    std::uint32_t collect(std::uint32_t& seen, CStateVariableFilter::Coefficients& pre,
                          CStateVariableFilter::Coefficients& post) const {
        const std::uint32_t now = generation.load(std::memory_order_acquire);
        if (now == seen) return 0;
        const std::uint32_t count = now - seen;
        seen = now;
        unpack(preSet.load(std::memory_order_relaxed), pre);
        unpack(postSet.load(std::memory_order_relaxed), post);
        // Only informational (no tick reads it), so it may come from a neighbouring set.
        pre.cutoff = preCutoff.load(std::memory_order_relaxed);
        post.cutoff = postCutoff.load(std::memory_order_relaxed);
        return count;
    }

private:
    static std::uint64_t pack(const CStateVariableFilter::Coefficients& c) {
        return (static_cast<std::uint64_t>(floatBits(c.damp)) << 32) | floatBits(c.freq);
    }
    static void unpack(std::uint64_t bits, CStateVariableFilter::Coefficients& c) {
        c.freq = floatOf(static_cast<std::uint32_t>(bits));
        c.damp = floatOf(static_cast<std::uint32_t>(bits >> 32));
    }

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
                  "coefficient sets must travel lock-free on every target");
    Atomic<std::uint64_t> preSet{0};
    Atomic<std::uint64_t> postSet{0};
    Atomic<float> preCutoff{0.0f};
    Atomic<float> postCutoff{0.0f};
    Atomic<std::uint32_t> generation{0};
};

using CoefficientMailbox = BasicCoefficientMailbox<std::atomic>;

}  // namespace grizzlewick
