// The coefficient mailbox under every interleaving of a publication with a pick-up: the
// other side's whole operation is let in before each atomic step of one side in turn. Whatever
// the order, once both are done and the audio thread looks again, it holds the newest sets
// and has counted every publication. The effect's NoUpdateIsLostWhileProcessing storms the
// same hand-over on real threads; this finds an ordering fault (a generation published before
// its sets, sets read before the generation) on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "dsp/coefficient_mailbox.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

using Coefficients = CStateVariableFilter::Coefficients;

// Counts the steps of the operation under test and, before step `at`, runs `between` once
// (its own steps pass straight through).
struct Interleaving {
    int steps = 0;
    int at = -1;
    std::function<void()> between;

    void step() {
        if (steps++ == at && between) {
            const std::function<void()> other = std::move(between);
            between = nullptr;
            other();
        }
    }
};
Interleaving interleaving;

// std::atomic's operations that the mailbox uses, each one step of the interleaving. The
// memory orders do not matter here: everything runs on one thread, one step at a time.
template <class T>
class SteppedAtomic {
public:
    SteppedAtomic(T v) : value(v) {}  // NOLINT: as std::atomic's
    T load(std::memory_order) const {
        interleaving.step();
        return value;
    }
    void store(T v, std::memory_order) {
        interleaving.step();
        value = v;
    }
    T fetch_add(T v, std::memory_order) {
        interleaving.step();
        const T old = value;
        value = static_cast<T>(value + v);
        return old;
    }

private:
    T value;
};

using SteppedMailbox = BasicCoefficientMailbox<SteppedAtomic>;

// Two sets told apart by every field.
const Coefficients kOldPre{100.0f, 0.25f, 1.5f}, kOldPost{200.0f, 0.5f, 1.25f};
const Coefficients kNewPre{300.0f, 0.75f, 0.5f}, kNewPost{400.0f, 0.125f, 0.25f};

// What the audio thread holds: the sets it picked up last and how many publications it counted.
struct AudioSide {
    std::uint32_t seen = 0;
    Coefficients pre{}, post{};
    std::uint32_t setups = 0;

    void collect(const SteppedMailbox& box) {
        Coefficients p{}, q{};
        if (const std::uint32_t n = box.collect(seen, p, q)) {
            pre = p;
            post = q;
            setups += n;
        }
    }
};

bool same(const Coefficients& a, const Coefficients& b) {
    return floatBits(a.cutoff) == floatBits(b.cutoff) && floatBits(a.freq) == floatBits(b.freq) &&
           floatBits(a.damp) == floatBits(b.damp);
}

// The steps of `operation` when nothing comes between.
int stepsOf(const std::function<void()>& operation) {
    interleaving = Interleaving{};
    operation();
    return interleaving.steps;
}

TEST(CoefficientMailbox, NoUpdateIsLostWhateverTheInterleaving) {
    // The audio thread has the old sets; a control thread publishes new ones while the audio
    // thread picks up, its whole pick-up before each step of the publication.
    {
        SteppedMailbox probe;
        const int publishSteps = stepsOf([&] { probe.publish(kNewPre, kNewPost); });
        ASSERT_GT(publishSteps, 1);
        for (int at = 0; at < publishSteps; ++at) {
            SteppedMailbox box;
            AudioSide audio;
            box.publish(kOldPre, kOldPost);
            audio.collect(box);
            interleaving = Interleaving{};
            interleaving.at = at;
            interleaving.between = [&] { audio.collect(box); };
            box.publish(kNewPre, kNewPost);
            interleaving = Interleaving{};
            audio.collect(box);  // the next block
            EXPECT_TRUE(same(audio.pre, kNewPre) && same(audio.post, kNewPost))
                << "the audio thread picked up before step " << at << " of the publication and kept the old sets";
            EXPECT_EQ(audio.setups, 2u) << "pick-up before step " << at << " of the publication";
        }
    }
    // The old sets wait; the audio thread picks up while a control thread publishes new ones,
    // the whole publication before each step of the pick-up.
    {
        SteppedMailbox probe;
        probe.publish(kOldPre, kOldPost);
        AudioSide first;
        const int collectSteps = stepsOf([&] { first.collect(probe); });
        ASSERT_GT(collectSteps, 1);
        for (int at = 0; at < collectSteps; ++at) {
            SteppedMailbox box;
            AudioSide audio;
            box.publish(kOldPre, kOldPost);
            interleaving = Interleaving{};
            interleaving.at = at;
            interleaving.between = [&] { box.publish(kNewPre, kNewPost); };
            audio.collect(box);
            interleaving = Interleaving{};
            audio.collect(box);  // the next block
            EXPECT_TRUE(same(audio.pre, kNewPre) && same(audio.post, kNewPost))
                << "a publication before step " << at << " of the pick-up was lost";
            EXPECT_EQ(audio.setups, 2u) << "publication before step " << at << " of the pick-up";
        }
    }
}

}  // namespace
}  // namespace grizzlewick::testing
