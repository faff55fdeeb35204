// The facts the filter's fast tick forms rest on, checked at length on all hardware threads:
// the band guard returns every float of magnitude 2^-56 or more unchanged (every such float is
// tried), the setup guard twice is the guard once (every float), the quiet tick's compare is
// the guard between its bounds (every float), guardKeeps vouches only for floats the guard
// keeps and the packed guard is the guard (every float below 2^-56); 20 million random ticks,
// of ordinary and of tiny states, give the same bits in the scalar and the stereo form as in
// the tick as defined, and 20 million of quiet and tiny states in the guarded form; and 20
// million products of tiny and subnormal floats by way of double are the float products.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "dsp/double_products.h"
#include "dsp/stereo_filter.h"
#include "dsp/straightforward_chain.h"
#include "dsp/bits.h"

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

// Every float between kQuietLow and kQuietHigh: the guard is the compare with kQuietSplit that
// the quiet tick takes for it. And the bounds are the widest such: just outside, it is not.
TEST(FilterTickExhaustive, QuietGuardIsACompareBetweenItsBounds) {
    EXPECT_EQ(floatBits(svf::guardTinyBand(0.0f)), floatBits(svf::kQuietAbove));
    EXPECT_NE(floatBits(svf::guardTinyBand(svf::kQuietLow)), floatBits(svf::kQuietBelow));
    EXPECT_NE(floatBits(svf::guardTinyBand(svf::kQuietHigh)), floatBits(svf::kQuietAbove));
    const std::uint64_t wrong = onAllThreads(0, 0x100000000ull, [](unsigned, std::uint64_t b, std::uint64_t e) {
        std::uint64_t n = 0;
        for (std::uint64_t bits = b; bits < e; ++bits) {
            const float v = floatOf(static_cast<std::uint32_t>(bits));
            if (!(v > svf::kQuietLow && v < svf::kQuietHigh)) continue;
            const float want = v < svf::kQuietSplit ? svf::kQuietBelow : svf::kQuietAbove;
            n += floatBits(svf::guardTinyBand(v)) != floatBits(want);
        }
        return n;
    });
    EXPECT_EQ(wrong, 0u);
}

// Lanes of two floats from every float below 2^-56 in magnitude: where guardKeeps vouches for
// a lane, the guard leaves it as it is; and the packed guard is the guard, lane by lane.
TEST(FilterTickExhaustive, PackedGuardAndWhatItKeepsOverEveryFloatBelowTwoToTheMinus56) {
    std::uint32_t edge;
    std::memcpy(&edge, &svf::kGuardedBelow, 4);
    struct Count {
        std::uint64_t kept = 0, keptWrongly = 0, packedWrong = 0;
    };
    std::vector<Count> counts(std::max(1u, std::thread::hardware_concurrency()));
    onAllThreads(0, edge, [&](unsigned t, std::uint64_t b, std::uint64_t e) {
        Count c;
        for (std::uint64_t bits = b; bits < e; ++bits) {
            const float v = floatOf(static_cast<std::uint32_t>(bits)), w = -v;
            const lanes::F32x4 pair = lanes::pair(v, w);
            const lanes::F32x4 keeps = stereo::guardKeeps(pair), packed = stereo::guarded(pair);
            const float want[2] = {svf::guardTinyBand(v), svf::guardTinyBand(w)};
            alignas(16) float got[4], keep[4];
            lanes::storeAligned(got, packed);
            lanes::storeAligned(keep, keeps);
            for (int i = 0; i < 2; ++i) {
                const float x = i ? w : v;
                if (floatBits(keep[i]) != 0) {
                    ++c.kept;
                    c.keptWrongly += floatBits(want[i]) != floatBits(x);
                }
                c.packedWrong += floatBits(got[i]) != floatBits(want[i]);
            }
        }
        counts[t] = c;
        return std::uint64_t{0};
    });
    Count all;
    for (const Count& c : counts) {
        all.kept += c.kept;
        all.keptWrongly += c.keptWrongly;
        all.packedWrong += c.packedWrong;
    }
    EXPECT_EQ(all.keptWrongly, 0u);
    EXPECT_EQ(all.packedWrong, 0u);
    EXPECT_GT(all.kept, std::uint64_t{edge} / 2) << "guardKeeps vouches for a good part of them";
}

// Twenty million ticks (ten million of two channels) through guardedTick, from the states and
// inputs it is for: quiet states with no input, with subnormal and with tiny input, states that
// decay into quiet ones, tiny states with tiny input, one channel of each, and a loud channel
// beside a quiet one (a mono signal on one input); each tick against the tick as defined.
TEST(FilterTickExhaustive, TwentyMillionGuardedTicksOfQuietAndTinyStates) {
    const std::uint64_t mismatches = onAllThreads(0, 10000000, [](unsigned t, std::uint64_t b, std::uint64_t e) {
        std::mt19937 rng(2000 + t);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> cutoff(31.0f, 14700.0f);
        std::uniform_int_distribution<int> kind(0, 6);
        std::uint64_t n = 0;
        CStateVariableFilter l, r;
        StraightforwardFilter wantL, wantR;
        StereoFilter stereo;
        int regime = 0;
        auto input = [&](int lane) {
            if (regime == 6) return lane == 0 ? 0.5f * unit(rng) : 0.0f;
            switch ((regime + lane) % 6) {
                case 0: return 0.0f;
                case 1: return 1e-40f * unit(rng);  // subnormal
                case 2: return 1e-37f * unit(rng);
                case 3: return 1e-20f * unit(rng);
                case 4: return 0.0f;
                default: return 1e-30f * unit(rng);
            }
        };
        for (std::uint64_t i = b; i < e; ++i) {
            if ((i - b) % 2000 == 0) {
                const float hz = cutoff(rng);
                l.setup(hz, 0.15f, 44100.0f);
                r.setup(hz, 0.15f, 44100.0f);
                regime = kind(rng);
                for (CStateVariableFilter* f : {&l, &r}) {
                    const bool loud = regime == 6 && f == &l;
                    const bool quiet = !loud && (regime % 2 == 0 || (f == &r && regime == 3));
                    f->low = loud ? unit(rng) : std::ldexp(unit(rng), quiet ? -104 : -70);
                    f->band = quiet  ? (unit(rng) < 0 ? svf::kQuietBelow : svf::kQuietAbove)
                              : loud ? unit(rng)
                                     : std::ldexp(unit(rng), regime == 5 ? -40 : -72);
                    f->high = 0.0f;
                }
                wantL = StraightforwardFilter::of(l);
                wantR = StraightforwardFilter::of(r);
                stereo = StereoFilter::of(l, r);
                stereo.prepareGuarded();
            }
            const float xl = input(0), xr = input(1);
            const lanes::F64x2 in = StereoFilter::limitInputs(lanes::pair(xl, xr));
            const StereoFilter::Notches notches = stereo.notchesOf(in);
            stereo.guardedTick(in, notches);
            wantL.tick(xl);
            wantR.tick(xr);
            CStateVariableFilter sl = l, sr = r;
            stereo.store(sl, sr);
            n += !sameState(sl, wantL) + !sameState(sr, wantR);
        }
        return n;
    });
    EXPECT_EQ(mismatches, 0u);
}

// Twenty million products of tiny and subnormal floats (and of the values around them) by way
// of double, against the float multiply: the same bits, NaNs and infinities included.
TEST(FilterTickExhaustive, TwentyMillionProductsByWayOfDouble) {
    const std::uint64_t mismatches = onAllThreads(0, 5000000, [](unsigned t, std::uint64_t b, std::uint64_t e) {
        std::mt19937 rng(3000 + t);
        std::uniform_int_distribution<std::uint32_t> bits(0, 0xFFFFFFFFu);
        std::uniform_int_distribution<int> exponent(-160, 10);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        auto any = [&] {
            const int k = static_cast<int>(bits(rng) % 8);
            if (k == 0) return floatOf(bits(rng));                    // any bits at all
            if (k == 1) return floatOf(bits(rng) & 0x807FFFFFu);      // subnormal
            return std::ldexp(unit(rng), exponent(rng));
        };
        std::uint64_t n = 0;
        for (std::uint64_t i = b; i < e; ++i) {
            const lanes::F32x4 a = lanes::load(std::array<float, 4>{any(), any(), any(), any()}.data());
            const lanes::F32x4 c = lanes::load(std::array<float, 4>{any(), any(), any(), any()}.data());
            alignas(16) float got[4], want[4];
            lanes::storeAligned(got, mulByDouble(a, c));
            lanes::storeAligned(want, lanes::mul(a, c));
            alignas(16) float av[4], cv[4];
            lanes::storeAligned(av, a);
            lanes::storeAligned(cv, c);
            for (int k = 0; k < 4; ++k) {
                // Of two NaNs, which one a product carries is the compiler's choice in either
                // form (it may swap the operands of a multiply).
                const bool twoNaNs = std::isnan(av[k]) && std::isnan(cv[k]);
                n += twoNaNs ? !std::isnan(got[k]) : floatBits(got[k]) != floatBits(want[k]);
            }
        }
        return n;
    });
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace grizzlewick::testing
