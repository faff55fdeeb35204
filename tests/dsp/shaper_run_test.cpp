// The four-at-a-time shaper against the frame-by-frame form: the same bits and the same
// recorded steps for any table, any input and any run length.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/shaper_run.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

struct Table {
    explicit Table(std::mt19937& rng) {
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
        std::uniform_int_distribution<std::int32_t> usual(0, 128);
        for (int i = 0; i < 128; ++i) entries[i] = pick(rng) == 0 ? any(rng) : usual(rng);
        entries[0] = std::numeric_limits<std::int32_t>::min();  // 128 - entry would overflow int
        entries[127] = std::numeric_limits<std::int32_t>::max();
    }
    std::array<ShaperTableEntries, 128> entries;
};

float sample(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    switch (kind(rng)) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        // The largest silent magnitude (float(1e-18) lies above 1e-18), either sign; the
        // smallest loud one.
        case 2: return (kind(rng) < 5 ? 1.0f : -1.0f) * std::nextafter(1e-18f, 0.0f);
        case 3: return -1e-18f;
        case 4: return std::numeric_limits<float>::quiet_NaN();
        case 5: return kind(rng) < 5 ? std::numeric_limits<float>::infinity() : -1e30f;
        default: return level(rng);
    }
}

TEST(ShaperRun, FourAtATimeMatchesFrameByFrame) {
    std::mt19937 rng(7);
    ShaperLevels levels;  // one for all trials: each refresh must take the new table
    for (int trial = 0; trial < 3000; ++trial) {
        Table table(rng);
        const int n = trial % 70;  // every remainder after the groups of four
        std::vector<float> l(n), r(n);
        for (int i = 0; i < n; ++i) {
            l[i] = sample(rng);
            r[i] = trial % 3 == 0 ? 0.0f : sample(rng);  // often one channel silent
        }
        std::vector<float> l2 = l, r2 = r;
        ShaperSteps a{-1, -2}, b{-1, -2};
        levels.refresh(table.entries.data());
        shapeRun(levels, l.data(), r.data(), n, a);
        shapeRunWith<shaperStep>(table.entries.data(), l2.data(), r2.data(), n, b);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(floatBits(l[i]), floatBits(l2[i])) << "trial " << trial << " frame " << i;
            ASSERT_EQ(floatBits(r[i]), floatBits(r2[i])) << "trial " << trial << " frame " << i;
        }
        ASSERT_EQ(a.left, b.left) << trial;
        ASSERT_EQ(a.right, b.right) << trial;
    }
}

TEST(ShaperRun, WorkedFrames) {
    std::array<ShaperTableEntries, 128> table;
    for (int i = 0; i < 128; ++i) table[i] = 128 - i;
    table[0] = 0;
    // Silent pair; silent left beside a loud right; a negative input; -0 beside a loud one.
    float l[4] = {1e-19f, 0.0f, -0.5f, -0.0f};
    float r[4] = {-1e-19f, 0.9f, 0.25f, 0.9f};
    ShaperSteps steps{-1, -1};
    ShaperLevels levels;
    levels.refresh(table.data());
    shapeRun(levels, l, r, 4, steps);
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(l[1], 1.0f) << "entry 0 = 0 gives full level, positive";
    EXPECT_EQ(r[1], 127.0f / 128);
    EXPECT_EQ(l[2], -111.0f / 128);
    EXPECT_EQ(r[2], 61.0f / 128);
    EXPECT_EQ(floatBits(l[3]), floatBits(1.0f)) << "-0 counts as positive";
    EXPECT_EQ(steps.left, 0);
    EXPECT_EQ(steps.right, 127);
}

// The buckets follow the table one entry at a time: a refresh after any single change takes it,
// and a refresh with nothing changed keeps the levels.
TEST(ShaperRun, RefreshTakesEverySingleEntryChange) {
    std::array<ShaperTableEntries, 128> table;
    for (int i = 0; i < 128; ++i) table[i] = i;
    ShaperLevels levels;
    levels.refresh(table.data());
    for (int step = 0; step < 128; ++step) {
        // The smallest magnitude on this step: u = a + 1 exactly at the step's threshold.
        const float a = step == 0 ? 1e-6f : (1.0f + std::ldexp(static_cast<float>(kShaperStepThresholds[step - 1]), -23)) - 1.0f;
        ASSERT_EQ(shaperStep(a), step);
        table[step] = 128 + 3 * step;
        levels.refresh(table.data());
        levels.refresh(table.data());
        float l[1] = {a}, r[1] = {-a};
        ShaperSteps steps{-1, -1};
        shapeRun(levels, l, r, 1, steps);
        EXPECT_EQ(l[0], shaper::level(128 + 3 * step)) << step;
        EXPECT_EQ(r[0], -shaper::level(128 + 3 * step)) << step;
        EXPECT_EQ(steps.left, step);
    }
}

}  // namespace
}  // namespace grizzlewick::testing
