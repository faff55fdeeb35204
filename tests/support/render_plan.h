// What the editions' test hosts render: a deterministic stereo input and automation across
// it (points on block boundaries and inside blocks), the same on every target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/check_report.h"
#include "dsp/bits.h"
#include "tests/support/vst2_instance.h"

namespace grizzlewick::testing {

// Float and integer operations only: the same bits on every target.
inline void makeInput(std::vector<float>& l, std::vector<float>& r, std::size_t frames) {
    l.resize(frames);
    r.resize(frames);
    std::uint32_t lcg = 2024;
    float c = 1.0f, s = 0.0f;            // a rotating phasor: a sine without the math library
    const float k = 0.0314f;             // about 220 Hz
    float burst = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float nc = c - k * s, ns = s + k * c;
        c = nc;
        s = ns;
        lcg = lcg * 1664525u + 1013904223u;
        const float noise = static_cast<float>(static_cast<std::int32_t>(lcg) >> 8) * (1.0f / 8388608.0f);
        if (i % 5000 == 0) burst = (i / 5000) % 2 ? 1.6f : 0.9f;
        burst *= 0.9995f;
        const bool quiet = (i / 3000) % 7 == 6;  // stretches of silence: the filters ring out
        l[i] = quiet ? 0.0f : s * burst + 0.05f * noise;
        r[i] = quiet ? 0.0f : c * 0.3f * burst - 0.2f * noise;
    }
}

struct Change {
    std::size_t frame;  // absolute
    std::int32_t index;
    float value;        // normalised, as the VST 2.4 module takes it
};

// Every parameter in turn, the stepped ones on their steps.
inline std::vector<Change> automation(std::size_t frames) {
    std::vector<Change> changes;
    const float filterSteps[4] = {0.0f, 1 / 3.0f, 2 / 3.0f, 1.0f};
    for (std::size_t f = 0, n = 0; f < frames; f += 150 + (n * 337) % 700, ++n) {
        changes.push_back({f, static_cast<std::int32_t>(n % 9), 0.0f});
        Change& c = changes.back();
        switch (c.index) {
            case 3: c.value = n % 5 == 0 ? 0.0f : 1.0f; break;
            case 5:
            case 7: c.value = filterSteps[n % 4]; break;
            default: c.value = static_cast<float>((n * 7919) % 1000) / 999.0f; break;
        }
    }
    return changes;
}

// Blocks of changing sizes: planned changes fall on block starts and inside blocks alike.
inline std::size_t blockSize(int block) {
    constexpr std::size_t kSizes[] = {512, 1, 64, 333, 1024, 7, 256, 2000};
    return kSizes[block % 8];
}

// The same input and automation through the edition under test and through the VST 2.4
// module: the edition renders `editionL`/`editionR` in place, block by block with each block's
// changes in its own list; the module runs split at each change, the value set in between.
struct ComparisonRender {
    std::vector<float> inL, inR;            // the input, which the VST 2.4 module reads
    std::vector<float> editionL, editionR;  // the input at first, then the edition's output
    std::vector<float> refL, refR;          // the VST 2.4 module's output
    std::vector<Change> plan;
    std::size_t next = 0;  // the first change of `plan` not yet applied

    explicit ComparisonRender(std::size_t frames) : refL(frames), refR(frames), plan(automation(frames)) {
        makeInput(inL, inR, frames);
        editionL = inL;
        editionR = inR;
    }

    // The module's part of block number b, [at, at + n); add(change, offset in the block) puts
    // each of the block's changes into the edition's list. Every fourth block starts with a
    // change of its own besides the planned ones, as hosts mostly send them.
    template <typename Add>
    void block(Vst2& ref, int b, std::size_t at, std::size_t n, Add&& add) {
        if (b % 4 == 0) {
            const int k = b / 4;
            const std::int32_t index = k % 9 == 3 ? 4 : k % 9;
            const float v = index == 5 || index == 7 ? static_cast<float>(k % 4) / 3.0f
                                                     : static_cast<float>((b * 131) % 100) / 99.0f;
            ref.e->setParameter(ref.e, index, v);
            add(Change{at, index, v}, 0);
        }
        std::size_t done = at;
        for (; next < plan.size() && plan[next].frame < at + n; ++next) {
            const Change& c = plan[next];
            if (c.frame > done) {
                run(ref, done, c.frame - done);
                done = c.frame;
            }
            ref.e->setParameter(ref.e, c.index, c.value);
            add(c, c.frame - at);
        }
        if (done < at + n) run(ref, done, at + n - done);
    }

    void run(Vst2& ref, std::size_t from, std::size_t n) {
        float* in[2] = {&inL[from], &inR[from]};
        float* out[2] = {&refL[from], &refR[from]};
        ref.e->processReplacing(ref.e, in, out, static_cast<vst::int32>(n));
    }

    void checkBitIdentical(const std::string& what) const {
        const std::size_t frames = inL.size();
        std::size_t differing = 0;
        double maxDifference = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const float pairs[2][2] = {{editionL[i], refL[i]}, {editionR[i], refR[i]}};
            for (const auto& p : pairs) {
                if (floatBits(p[0]) != floatBits(p[1])) ++differing;
                const double d = std::fabs(static_cast<double>(p[0]) - p[1]);
                if (d > maxDifference || d != d) maxDifference = d;
            }
        }
        std::printf("     %zu frames, %zu changes, %zu samples compared, %zu differ, max |difference| %g\n", frames,
                    plan.size(), frames * 2, differing, maxDifference);
        check(differing == 0, what);
    }
};

// Interleaved stereo floats, as the render tests compare them.
inline void writeInterleaved(const char* outPath, const std::vector<float>& l, const std::vector<float>& r) {
    std::ofstream out(outPath, std::ios::binary);
    for (std::size_t i = 0; i < l.size(); ++i) {
        out.write(reinterpret_cast<const char*>(&l[i]), 4);
        out.write(reinterpret_cast<const char*>(&r[i]), 4);
    }
    check(static_cast<bool>(out), std::string("output written to ") + outPath);
}

}  // namespace grizzlewick::testing
