// The facts the filter's fast tick forms rest on, checked at length on all hardware threads:
// the band guard returns every float of magnitude 2^-56 or more unchanged (every such float is
// tried), the setup guard twice is the guard once (every float), and 20 million random ticks, of ordinary and of tiny states, give the same bits in
// the scalar and the stereo form as in the tick as defined.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "dsp/stereo_filter.h"
#include "dsp/straightforward_chain.h"

namespace grizzlewick::testing {
namespace {

// Runs body(thread, begin, end) over [from, to) split across all hardware threads and returns
// the sum of what the bodies return.
template <typename Body>
std::uint64_t onAllThreads(std::uint64_t from, std::uint64_t to, Body body) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> total{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        const std::uint64_t begin = from + (to - from) * t / threads;
        const std::uint64_t end = from + (to - from) * (t + 1) / threads;
        pool.emplace_back([&, t, begin, end] { total += body(t, begin, end); });
    }
    for (std::thread& t : pool) t.join();
    return total.load();
}

TEST(FilterTickExhaustive, GuardLeavesEveryBandFromTwoToTheMinus56Unchanged) {
    std::uint32_t edge;
    std::memcpy(&edge, &svf::kGuardedBelow, 4);
    const std::uint64_t changed = onAllThreads(edge, 0x7F800001u, [](unsigned, std::uint64_t b, std::uint64_t e) {
        std::uint64_t n = 0;
        for (std::uint64_t bits = b; bits < e; ++bits) {
            for (std::uint32_t sign : {0u, 0x80000000u}) {
                const std::uint32_t x = static_cast<std::uint32_t>(bits) | sign;
                float v, g;
                std::memcpy(&v, &x, 4);
                g = svf::guardTinyBand(v);
                n += std::memcmp(&v, &g, 4) != 0;
            }
        }
        return n;
    });
    EXPECT_EQ(changed, 0u);
}

// Setups that arrive together owe their band guards together, and the audio path applies at
// most four: exact, since the guard applied to its own result changes nothing (every float).
TEST(FilterTickExhaustive, SetupGuardTwiceIsTheGuardOnce) {
    const std::uint64_t differ = onAllThreads(0, 0x100000000ull, [](unsigned, std::uint64_t b, std::uint64_t e) {
        std::uint64_t n = 0;
        for (std::uint64_t bits = b; bits < e; ++bits) {
            const std::uint32_t x = static_cast<std::uint32_t>(bits);
            float v;
            std::memcpy(&v, &x, 4);
            const float once = svf::setupGuard(v), twice = svf::setupGuard(once);
            n += std::memcmp(&once, &twice, 4) != 0 && once == once;  // NaN stays a NaN
        }
        return n;
    });
    EXPECT_EQ(differ, 0u);
}

bool sameState(const CStateVariableFilter& a, const StraightforwardFilter& b) {
    return std::memcmp(&a.low, &b.low, 4) == 0 && std::memcmp(&a.band, &b.band, 4) == 0 &&
           std::memcmp(&a.high, &b.high, 4) == 0;
}

TEST(FilterTickExhaustive, TwentyMillionTicksOfOrdinaryAndTinyStates) {
    const std::uint64_t mismatches = onAllThreads(0, 10000000, [](unsigned t, std::uint64_t b, std::uint64_t e) {
        std::mt19937 rng(1000 + t);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> cutoff(31.0f, 14700.0f);
        std::uniform_int_distribution<int> exponent(-90, -40);
        std::uint64_t n = 0;
        CStateVariableFilter l, r;
        for (std::uint64_t i = b; i < e; ++i) {
            if ((i - b) % 1000 == 0) {
                const float hz = cutoff(rng);
                l.setup(hz, 0.15f, 44100.0f);
                r.setup(hz, 0.15f, 44100.0f);
                const bool tiny = (i / 1000) % 2 == 0;  // half the time states around 1e-20
                for (CStateVariableFilter* f : {&l, &r}) {
                    f->low = tiny ? std::ldexp(unit(rng), exponent(rng)) : unit(rng);
                    f->band = tiny ? std::ldexp(unit(rng), exponent(rng)) : unit(rng);
                }
            }
            const bool quiet = (i / 1000) % 2 == 0;
            const float xl = quiet ? 1e-20f * unit(rng) : unit(rng);
            const float xr = quiet ? 0.0f : unit(rng);
            StraightforwardFilter wantL = StraightforwardFilter::of(l);
            StraightforwardFilter wantR = StraightforwardFilter::of(r);
            StereoFilter stereo = StereoFilter::of(l, r);
            wantL.tick(xl);
            wantR.tick(xr);
            l.tick(xl);
            r.tick(xr);
            stereo.tick(StereoFilter::limitInputs(lanes::pair(xl, xr)));
            CStateVariableFilter sl = l, sr = r;
            stereo.store(sl, sr);
            n += !sameState(l, wantL) + !sameState(r, wantR) + !sameState(sl, wantL) + !sameState(sr, wantR);
        }
        return n;
    });
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace grizzlewick::testing
