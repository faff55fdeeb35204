// One thread processes while another changes parameters as fast as it can: the coefficient
// hand-over must keep every filter stable and every output finite. Run under ThreadSanitizer
// (GRIZZLEWICK_SANITIZE=thread) it must report nothing.
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/support/effect_fixture.h"

namespace grizzlewick::testing {
namespace {

TEST_F(EffectTest, ParameterChangesWhileProcessingKeepTheOutputFinite) {
    std::atomic<bool> done{false};
    // Counts full rounds of the control thread, so the end can tell that the changes overlapped
    // the processing.
    std::atomic<long> changes{0};
    std::thread control([&] {
        unsigned step = 0;
        while (!done.load(std::memory_order_relaxed)) {
            ++step;
            // Both values sweep 0 to 1 inclusive. The periods 97 and 101 share no factor, so the
            // pairs keep varying: step 96 gives a = 1 and b = 0.66.
            const float a = static_cast<float>(step % 97) / 96.0f;
            const float b = static_cast<float>((step * 7) % 101) / 100.0f;
            effect->setParameter(kPreFilterType, a);
            effect->setParameter(kPreCutoff, b);
            effect->setParameter(kPostFilterType, b);
            effect->setParameter(kPostCutoff, a);
            effect->setParameter(kPreGain, 0.3f + 0.7f * a);
            effect->setParameter(kPrePan, b);
            effect->setParameter(kWetDry, a);
            changes.fetch_add(1, std::memory_order_relaxed);
        }
    });

    std::vector<float> l(256), r(256), outL(256), outR(256);
    std::uint32_t lcg = 1;
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    bool finite = true;
    for (int block = 0; block < 4000 && finite; ++block) {
        for (int i = 0; i < 256; ++i) {
            // Unsigned wrap-around is intended here; read as signed and scaled by 2^-31, the word
            // becomes noise between -1 and 1.
            lcg = lcg * 1664525u + 1013904223u;
            l[i] = static_cast<float>(static_cast<std::int32_t>(lcg)) * (1.0f / 2147483648.0f);
            r[i] = -l[i];
        }
        record->processReplacing(record, in, out, 256);
        for (int i = 0; i < 256; ++i) finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
    }
    // The thread must be stopped and joined before any check: the filter states are plain fields,
    // read below without synchronisation.
    done = true;
    control.join();
    EXPECT_TRUE(finite);
    EXPECT_GT(changes.load(), 100) << "the control thread really ran alongside";
    // Bounded states are checked as well as finite output, since a filter could be growing without
    // having overflowed yet. A NaN state fails too, because it compares false.
    for (const CStateVariableFilter* f :
         {&effect->preFilterL, &effect->preFilterR, &effect->postFilterL, &effect->postFilterR})
        EXPECT_LT(std::fabs(f->band), 10.0f);
}

}  // namespace
}  // namespace grizzlewick::testing
