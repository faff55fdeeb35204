// Every float magnitude from 0 to 1 through both forms of the shaper step, and every negative
// one down to -1: the lookup must agree with the reference on each. Everything above 1 gives
// u = a + 1 >= 2, which both forms send to step 127 (checked by the unit tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "dsp/shaper_step.h"

namespace grizzlewick::testing {
namespace {

struct Mismatch {
    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint32_t> firstBits{0xFFFFFFFFu};
};

// Checks the bit patterns [from, to] on all hardware threads.
void checkRange(std::uint32_t from, std::uint32_t to, Mismatch& mismatch) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t total = std::uint64_t{to} - from + 1;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        const std::uint64_t begin = from + total * t / threads;
        const std::uint64_t end = from + total * (t + 1) / threads;
        pool.emplace_back([begin, end, &mismatch] {
            std::uint64_t local = 0;
            for (std::uint64_t b = begin; b < end; ++b) {
                const std::uint32_t bits = static_cast<std::uint32_t>(b);
                float a;
                std::memcpy(&a, &bits, sizeof a);
                if (shaperStep(a) != shaperStepReference(a)) {
                    if (local++ == 0) {
                        std::uint32_t expected = mismatch.firstBits.load();
                        while (bits < expected && !mismatch.firstBits.compare_exchange_weak(expected, bits)) {
                        }
                    }
                }
            }
            mismatch.count += local;
        });
    }
    for (std::thread& t : pool) t.join();
}

TEST(ShaperStepExhaustive, LookupEqualsReferenceForEveryMagnitudeUpToOne) {
    Mismatch m;
    checkRange(0x00000000u, 0x3F800000u, m);  // +0 ... 1.0
    EXPECT_EQ(m.count.load(), 0u) << "first at bits 0x" << std::hex << m.firstBits.load();
}

TEST(ShaperStepExhaustive, LookupEqualsReferenceForEveryValueDownToMinusOne) {
    Mismatch m;
    checkRange(0x80000000u, 0xBF800000u, m);  // -0 ... -1.0
    EXPECT_EQ(m.count.load(), 0u) << "first at bits 0x" << std::hex << m.firstBits.load();
}

}  // namespace
}  // namespace grizzlewick::testing
