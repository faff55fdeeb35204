// The audio path: gain and pan, clip, pre-filter, table shaper, post-filter, output gain, mix;
// and the hand-over of filter coefficients to it. The same chain written plainly, sample by
// sample, is dsp/straightforward_chain.h; tests/plugin/chain_equality_test.cpp and
// run_boundary_test.cpp prove that this file gives its bits, block by block and wherever
// settings change.
#include "dsp/clip_run.h"
#include "dsp/float_mode.h"
#include "dsp/shaper_run.h"
#include "dsp/stereo_filter.h"
#include "plugin/zorblin.h"

namespace grizzlewick {
namespace {

// What the chain reads of the parameters is taken at the start of each run of kRun frames,
// together with the filter coefficients: a change from another thread lands within kRun frames,
// 1.5 ms at 44.1 kHz, whatever the host's block size. The shaper table is taken once per block,
// and so is the dry weight. Every change from the host's own audio thread falls between blocks
// and so lands exactly where it would sample by sample.
constexpr int kRun = 64;

// While a filter stage is on, the chain runs over groups of four frames with its stages
// staggered: in one step, group g passes the gain and clip, the groups behind it by their
// stage's lag the pre-filter, the shaper, the post-filter and the output gain and mix. The two
// filters' recursions are then independent of each other and overlap in the processor, and the
// cheap stages run in their shadow. Only the filters carry state from frame to frame, and each
// still sees its frames in order, so every result bit is that of the chain run sample by
// sample. Runs with neither filter pass the stages one after the other.
constexpr int kGroup = 4;
constexpr int kGroupsPerRun = kRun / kGroup;
constexpr int kPreLag = 1, kShaperLag = 2, kPostLag = 3, kMixLag = 4;  // in groups behind the gain
constexpr int kStages = kMixLag + 1;
constexpr int kRingGroups = 8;  // the groups in flight, indexed by g & (kRingGroups - 1)
static_assert(kPreLag < kShaperLag && kShaperLag < kPostLag && kPostLag < kMixLag, "the chain's order");
static_assert(kRingGroups >= kStages && (kRingGroups & (kRingGroups - 1)) == 0,
              "the ring holds every group in flight, and a mask finds its slot");
static_assert(kStages < kGroupsPerRun, "at most two runs are in flight");

// The groups that the stages behind the gain work on in the step of group g.
struct Lagged {
    explicit Lagged(int g) : pre(g - kPreLag), shaper(g - kShaperLag), post(g - kPostLag), mix(g - kMixLag) {}
    int pre, shaper, post, mix;
};

// The frames of one group through the pre-filter (kPre) and those of another through the
// post-filter (kPost), each filter's frame ticked twice with the same value. The ticks of the
// two stages alternate, so that the processor always has both recursions in sight; between(k)
// runs after frame k, so that the independent work of other stages sits among the ticks, where
// the processor finds it while the recursions wait on their latency. The ordinary form writes
// the four frames out; the guarded one (whose ticks are longer, and rarer in a song's loud
// parts) loops over them, for the module's size, except with both stages on where there are
// only eight vector registers (32-bit x86): the loop then keeps the two filter states in
// memory, which lengthens their chains, and the frames written out keep them in registers.
template <bool kPre, bool kPost, bool kGuarded, typename Between>
[[gnu::always_inline]] inline void filterGroups(StereoFilter& pre, float* pl, float* pr,
                                                std::int32_t preType, StereoFilter& post, float* ql,
                                                float* qr, std::int32_t postType, Between&& between) {
    lanes::F32x4 p[kGroup], q[kGroup];
    if (kPre) toPairs(pl, pr, p);
    if (kPost) toPairs(ql, qr, q);
    auto frame = [&](int k) __attribute__((always_inline)) {
        const lanes::F64x2 x = kPre ? StereoFilter::limitInputs(p[k]) : lanes::zero2();
        const lanes::F64x2 y = kPost ? StereoFilter::limitInputs(q[k]) : lanes::zero2();
        if (kGuarded) {
            const StereoFilter::Notches nx = kPre ? pre.notchesOf(x) : StereoFilter::Notches{};
            const StereoFilter::Notches ny = kPost ? post.notchesOf(y) : StereoFilter::Notches{};
            if (kPre) pre.guardedTick(x, nx);
            if (kPost) post.guardedTick(y, ny);
            if (kPre) pre.guardedTick(x, nx);
            if (kPost) post.guardedTick(y, ny);
        } else {
            if (kPre) pre.tick(x);
            if (kPost) post.tick(y);
            if (kPre) pre.tick(x);
            if (kPost) post.tick(y);
        }
        if (kPre) p[k] = pre.response(preType, p[k]);
        if (kPost) q[k] = post.response(postType, q[k]);
    };
    static_assert(kGroup == 4, "four frames, written out");
    constexpr bool kWrittenOut = !kGuarded || (kPre && kPost && lanes::kVectorRegisters <= 8);
    if constexpr (!kWrittenOut) {
#pragma GCC unroll 1
        for (int k = 0; k < kGroup; ++k) {
            frame(k);
            between(k);
        }
    } else {
        frame(0);
        between(0);
        frame(1);
        between(1);
        frame(2);
        between(2);
        frame(3);
        between(3);
    }
    if (kPre) fromPairs(p, pl, pr);
    if (kPost) fromPairs(q, ql, qr);
}

// n frames (at most a group) through one stage, one frame after the other.
void filterFrames(StereoFilter& stage, float* l, float* r, int n, std::int32_t type) {
    lanes::F32x4 p[kGroup];
    toPairs(l, r, p);
    for (int k = 0; k < n; ++k) {
        const lanes::F64x2 x = StereoFilter::limitInputs(p[k]);
        stage.tick(x);
        stage.tick(x);
        p[k] = stage.response(type, p[k]);
    }
    fromPairs(p, l, r);
}

// The output gain and mix of four frames of one channel: out = y * postGain, and unless wet is
// exactly 1, out * wet + x * dry, each product rounded to float (the chain's formula, written
// here alone). MulInput forms x * dry (dsp/double_products.h); the processed signal's products
// stay float, since it is hardly ever tiny enough for a subnormal product (the quiet filter
// states lie above 2^-110).
struct Mix {
    Mix(float postGain, float wet, float dry)
        : postGain(lanes::splat4(postGain)), wet(lanes::splat4(wet)), dry(lanes::splat4(dry)), wetOnly(wet == 1.0f) {}

    template <typename MulInput = FloatProducts>
    [[gnu::always_inline]] lanes::F32x4 operator()(lanes::F32x4 y, lanes::F32x4 x, MulInput mulInput = {}) const {
        lanes::F32x4 out = lanes::mul(y, postGain);
        if (!wetOnly) out = lanes::add(lanes::mul(out, wet), mulInput(x, dry));
        return out;
    }

    lanes::F32x4 postGain, wet, dry;
    bool wetOnly;
};

// Output gain and mix of n frames, four at a time (the last one to three through padded
// copies). With in-place buffers, x is read before out is written at each index. kTinyInputs:
// the groups whose input holds a tiny sample form x * dry in double.
template <bool kTinyInputs>
[[gnu::always_inline]] inline void mixFrames(const float* yl, const float* yr, const float* xl, const float* xr,
                                             float* ol, float* orr, int n, const Mix& mix) {
    using namespace lanes;
    auto group = [&](const float* y0, const float* y1, const float* x0, const float* x1, float* o0, float* o1) {
        const F32x4 l = load(y0), r = load(y1), xL = load(x0), xR = load(x1);
        if (kTinyInputs && __builtin_expect(anyLane(bitOr(tinyLanes(xL), tinyLanes(xR))), 0)) {
            store(o0, mix(l, xL, DoubleProducts{}));
            store(o1, mix(r, xR, DoubleProducts{}));
        } else {
            store(o0, mix(l, xL));
            store(o1, mix(r, xR));
        }
    };
    int k = 0;
#pragma GCC unroll 1
    for (; k + kGroup <= n; k += kGroup) group(yl + k, yr + k, xl + k, xr + k, ol + k, orr + k);
    if (k == n) return;
    alignas(16) float pad[6][kGroup] = {};
    for (int i = 0; k + i < n; ++i) {
        pad[0][i] = yl[k + i], pad[1][i] = yr[k + i], pad[2][i] = xl[k + i], pad[3][i] = xr[k + i];
    }
    group(pad[0], pad[1], pad[2], pad[3], pad[4], pad[5]);
    for (int i = 0; k + i < n; ++i) ol[k + i] = pad[4][i], orr[k + i] = pad[5][i];
}

// A run with neither filter, one stage after the other over its n frames: gain and clip, the
// shaper (unless levels is null), output gain and mix. Everything it reads is a value or a
// buffer of its own, so the compiler keeps it all in registers.
[[gnu::noinline]] void unfilteredRun(const float* inL, const float* inR, float* outL, float* outR, int n,
                   float gainL, float gainR, const ShaperLevels* levels, ShaperSteps& steps,
                   float postGain, float wet, float dry) {
    alignas(16) float l[kRun], r[kRun];
    const Mix mix(postGain, wet, dry);
    if (!levels) {
        // Without the shaper, gain, clip, output gain and mix in one pass over full groups.
        using namespace lanes;
        const F32x4 gl = splat4(gainL), gr = splat4(gainR);
        int k = 0;
#pragma GCC unroll 1
        for (; k + kGroup <= n; k += kGroup) {
            const F32x4 xl = load(inL + k), xr = load(inR + k);
            store(outL + k, mix(gainClip4(xl, gl), xl));
            store(outR + k, mix(gainClip4(xr, gr), xr));
        }
        if (k == n) return;
        inL += k, inR += k, outL += k, outR += k, n -= k;  // the last one to three frames
    }
    gainClipRun(inL, gainL, l, n);
    gainClipRun(inR, gainR, r, n);
    if (levels) shapeRun(*levels, l, r, n, steps);
    mixFrames<false>(l, r, inL, inR, outL, outR, n, mix);
}

}  // namespace

struct Zorblin::RunSettings {
    float gainL, gainR, postGain, wet;
    bool preOn, shaperOn, postOn;
    std::int32_t preType, postType;
    CStateVariableFilter::Coefficients pre, post;
    std::uint32_t setups;  // publications since the last run: each owes the band guard
};

// Field by field into the run's slot: a temporary copied whole would be read back before its
// parts have left the store buffer.
inline void Zorblin::takeRunSettings(RunSettings& s) {
    s.gainL = gainL;
    s.gainR = gainR;
    s.postGain = postGain;
    s.wet = wetDry;
    s.preOn = preFilterOn;
    s.shaperOn = shaperSw == 1.0f;
    s.postOn = postFilterOn;
    s.preType = preFilterType;
    s.postType = postFilterType;
    s.setups = filterMailbox.collect(filterGenerationSeen, s.pre, s.post);
    // Every setup guards the band state once; past a few the guard changes nothing more.
    if (s.setups > 4) s.setups = 4;
}

// One block through the chain. Audio thread; never allocates or locks.
class Zorblin::Block {
public:
    Block(Zorblin& effect, float** inputs, float** outputs, int frames)
        : fx(effect), inL(inputs[0]), inR(inputs[1]), outL(outputs[0]), outR(outputs[1]),
          frames(frames), groups((frames + kGroup - 1) / kGroup), fullGroups(frames / kGroup),
          dry(1.0f - effect.wetDry), steps{effect.shaperStepL, effect.shaperStepR} {}

    [[gnu::always_inline]] void run() {
        for (int run = 0; run * kGroupsPerRun < groups; ++run) {
            const int g0 = run * kGroupsPerRun;
            const int g1 = g0 + kGroupsPerRun < groups ? g0 + kGroupsPerRun : groups;
            if (fx.runStartHook) fx.runStartHook(fx.runStartContext, g0 * kGroup);
            RunSettings& s = runs[run & 1];
            fx.takeRunSettings(s);
            if (!s.preOn && !s.postOn) {
                drain();
                first = last = g1;
                const int at = g0 * kGroup;
                flatRun(s, at, frames - at < kRun ? frames - at : kRun);
                continue;
            }
            if (!staged) {
                pre = StereoFilter::of(fx.preFilterL, fx.preFilterR);
                post = StereoFilter::of(fx.postFilterL, fx.postFilterR);
                guardedForm = pre.bandIsTiny() || post.bandIsTiny();
                staged = true;
            }
            if (first == last) first = last = g0;
            // Step by step where a stage may lack its group (the first groups after the
            // stages were empty, a last group of fewer frames); in between, the steady form.
            int g = g0;
            for (; g < g1 && g < first + kStages - 1; ++g) {
                last = g + 1;
                step(g);
            }
            const int steadyEnd = g1 < fullGroups ? g1 : fullGroups;
            if (g < steadyEnd) {
                last = steadyEnd;
                steadyRunFrom(g, steadyEnd);
                g = steadyEnd;
            }
            for (; g < g1; ++g) {
                last = g + 1;
                step(g);
            }
        }
        drain();
        if (staged) {
            pre.store(fx.preFilterL, fx.preFilterR);
            post.store(fx.postFilterL, fx.postFilterR);
        }
        // The steps of the latest shaped frame, published once (the editor only reads them at
        // its idle pass).
        tracker.finish(steps);
        fx.shaperStepL = steps.left;
        fx.shaperStepR = steps.right;
    }

private:
    const RunSettings& settingsOf(int g) const { return runs[(g / kGroupsPerRun) & 1]; }
    int framesOf(int g) const { return frames - g * kGroup < kGroup ? frames - g * kGroup : kGroup; }
    float* left(int g) { return ringL[g & (kRingGroups - 1)]; }
    float* right(int g) { return ringR[g & (kRingGroups - 1)]; }

    // A run's new coefficients reach each stage just before the stage's first frame of the run.
    [[gnu::always_inline]] void takePre(StereoFilter& stage, const RunSettings& s) {
        if (!s.setups) return;
        stage.take(s.pre, s.setups);
        fx.preFilterL.cutoff = fx.preFilterR.cutoff = s.pre.cutoff;
    }
    [[gnu::always_inline]] void takePost(StereoFilter& stage, const RunSettings& s) {
        if (!s.setups) return;
        stage.take(s.post, s.setups);
        fx.postFilterL.cutoff = fx.postFilterR.cutoff = s.post.cutoff;
    }

    // Four frames (silent where the block has none) through the shaper. The table is taken
    // once per block, by the first group that shapes: comparing its 128 entries costs a few
    // hundred cycles, as much as shaping 64 frames.
    [[gnu::always_inline]] void shape(float* l, float* r) {
        if (!tableTaken) fx.shaperLevels.refresh(fx.table.data());
        tableTaken = true;
        shapeGroup(fx.shaperLevels.buckets(), l, r, tracker);
    }

    template <bool kTinyInputs = false>
    [[gnu::always_inline]] void mix(const RunSettings& s, const float* yl, const float* yr, int at, int n) {
        mixFrames<kTinyInputs>(yl, yr, inL + at, inR + at, outL + at, outR + at, n, Mix(s.postGain, s.wet, dry));
    }

    // The same as calls, for the general step: it runs only at the edges of the staggered
    // stages, where a copy of its own would cost more in size than it saves in time.
    [[gnu::noinline]] void shapeOutOfLine(float* l, float* r) { shape(l, r); }
    [[gnu::noinline]] void mixOutOfLine(const RunSettings& s, const float* yl, const float* yr, int at, int n) {
        mix(s, yl, yr, at, n);
    }

    // One step of the staggered stages for any g: each stage acts only if its group is in
    // flight, [first, last).
    [[gnu::noinline]] void step(int g) {
        auto inFlight = [&](int gs) { return gs >= first && gs < last; };
        auto startsRun = [&](int gs) { return inFlight(gs) && gs % kGroupsPerRun == 0; };
        if (inFlight(g)) {
            const RunSettings& s = settingsOf(g);
            const int n = framesOf(g);
            gainClipRun(inL + g * kGroup, s.gainL, left(g), n);
            gainClipRun(inR + g * kGroup, s.gainR, right(g), n);
            for (int k = n; k < kGroup; ++k) left(g)[k] = right(g)[k] = 0.0f;  // silent for the shaper
        }
        const Lagged at(g);
        const int gp = at.pre, gs = at.shaper, gq = at.post, gm = at.mix;
        if (startsRun(gp)) takePre(pre, settingsOf(gp));
        if (startsRun(gq)) takePost(post, settingsOf(gq));
        if (inFlight(gp) && settingsOf(gp).preOn)
            filterFrames(pre, left(gp), right(gp), framesOf(gp), settingsOf(gp).preType);
        if (inFlight(gq) && settingsOf(gq).postOn)
            filterFrames(post, left(gq), right(gq), framesOf(gq), settingsOf(gq).postType);
        if (inFlight(gs) && settingsOf(gs).shaperOn) shapeOutOfLine(left(gs), right(gs));
        if (inFlight(gm)) mixOutOfLine(settingsOf(gm), left(gm), right(gm), gm * kGroup, framesOf(gm));
    }

    // Steps for groups [from, to): each a full group with its four predecessors full and in
    // flight, so that no stage needs to ask whether it has a group. With both filter stages on
    // (kBoth) they tick side by side; otherwise the one stage on (the post-filter if postSide)
    // ticks alone and the other still takes its runs' coefficients. The states of the stages
    // that tick stay in registers for the length of it. In the guarded form (kGuarded) the
    // ticks are those for states the band guard is busy with (StereoFilter::guardedTick) and
    // the gain and mix keep tiny inputs from slow subnormal products; the ordinary form hands
    // over to it after a group in which a tick needed the guard, and it hands back after a
    // group that left no band state tiny. Returns the group it stopped before: `to`, one whose
    // stages are switched otherwise, or the first for the other form.
    template <bool kBoth, bool kGuarded>
    [[gnu::noinline]] int steadyRun(bool postSide, int from, int to) {
        StereoFilter p = pre;  // the stage that ticks first
        if (!kBoth && postSide) p = post;
        StereoFilter q = post;  // the post-filter, with kBoth
        if (kGuarded) {
            p.prepareGuarded();
            q.prepareGuarded();
        }
        const int offset = kBoth || !postSide ? kPreLag : kPostLag;  // p's group is g - offset
        for (int g = from; g < to; ++g) {
            const Lagged at(g);
            const int gp = at.pre, gs = at.shaper, gq = at.post, gm = at.mix;
            if (gp % kGroupsPerRun == 0) {
                if (kBoth || !postSide)
                    takePre(p, settingsOf(gp));
                else
                    takePre(pre, settingsOf(gp));
            }
            if (gq % kGroupsPerRun == 0) {
                if (kBoth)
                    takePost(q, settingsOf(gq));
                else if (postSide)
                    takePost(p, settingsOf(gq));
                else
                    takePost(post, settingsOf(gq));
            }
            if (kGuarded && (gp % kGroupsPerRun == 0 || gq % kGroupsPerRun == 0)) {
                p.prepareGuarded();
                if (kBoth) q.prepareGuarded();
            }
            // The stages' switches may change at a run's first group: then the steady steps
            // go on in the form for the new ones.
            const bool preOn = settingsOf(gp).preOn, postOn = settingsOf(gq).postOn;
            if (kBoth ? !(preOn && postOn) : preOn == postOn || postOn != postSide) {
                to = g;
                break;
            }
            // Gain of group g, shaper of g-2, output of g-4, among the filters' frames.
            auto between = [&](int k) __attribute__((always_inline)) {
                if (k == 0) {
                    const RunSettings& s = settingsOf(g);
                    if (kGuarded) {
                        gainClipGroup(inL + g * kGroup, s.gainL, left(g));
                        gainClipGroup(inR + g * kGroup, s.gainR, right(g));
                    } else {
                        gainClipRun(inL + g * kGroup, s.gainL, left(g), kGroup);
                        gainClipRun(inR + g * kGroup, s.gainR, right(g), kGroup);
                    }
                } else if (k == 1) {
                    if (settingsOf(gs).shaperOn) shape(left(gs), right(gs));
                } else if (k == 2) {
                    mix<kGuarded>(settingsOf(gm), left(gm), right(gm), gm * kGroup, kGroup);
                }
            };
            const int gf = g - offset;
            const std::int32_t type = kBoth || !postSide ? settingsOf(gf).preType : settingsOf(gf).postType;
            filterGroups<true, kBoth, kGuarded>(p, left(gf), right(gf), type, q, left(gq), right(gq),
                                                settingsOf(gq).postType, between);
            // The guard kept busy (or idle) for a whole group: the other form from the next.
            const bool busy = kGuarded ? p.bandIsTiny() || (kBoth && q.bandIsTiny()) : p.guarding || (kBoth && q.guarding);
            p.guarding = q.guarding = false;
            if (busy != kGuarded) {
                guardedForm = busy;
                to = g + 1;
                break;
            }
        }
        if (kBoth || !postSide)
            pre = p;
        else
            post = p;
        if (kBoth) post = q;
        return to;
    }

    // The steady steps for groups [g, to), each in the form for the stages' switches; a group
    // whose stages both have no filter on (between two runs) takes the general step.
    void steadyRunFrom(int g, int to) {
        while (g < to) {
            const Lagged at(g);
            const bool p = settingsOf(at.pre).preOn, q = settingsOf(at.post).postOn;
            if (p && q)
                g = guardedForm ? steadyRun<true, true>(false, g, to) : steadyRun<true, false>(false, g, to);
            else if (p || q)
                g = guardedForm ? steadyRun<false, true>(q, g, to) : steadyRun<false, false>(q, g, to);
            else
                step(g++);
        }
    }

    // The groups still in the staggered stages leave them.
    void drain() {
        if (first == last) return;
        for (int g = last; g < last + kStages - 1; ++g) step(g);  // no new group enters
        first = last;
    }

    // A run with neither filter: the stages one after the other over its n frames at `at`.
    [[gnu::always_inline]] void flatRun(const RunSettings& s, int at, int n) {
        if (staged) {
            takePre(pre, s);
            takePost(post, s);
        } else if (s.setups) {
            // No stage has run in this block yet: the filters themselves take the sets.
            for (CStateVariableFilter* f : {&fx.preFilterL, &fx.preFilterR, &fx.postFilterL, &fx.postFilterR}) {
                for (std::uint32_t i = 0; i < s.setups; ++i) f->guardBand();
                f->apply(f == &fx.preFilterL || f == &fx.preFilterR ? s.pre : s.post);
            }
        }
        const ShaperLevels* levels = nullptr;
        if (s.shaperOn) {
            if (!tableTaken) fx.shaperLevels.refresh(fx.table.data());
            tableTaken = true;
            levels = &fx.shaperLevels;
            tracker.finish(steps);  // the groups shaped before this run come first
        }
        unfilteredRun(inL + at, inR + at, outL + at, outR + at, n, s.gainL, s.gainR, levels, steps,
                      s.postGain, s.wet, dry);
    }

    Zorblin& fx;
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    const int frames, groups, fullGroups;
    const float dry;  // once per block
    RunSettings runs[2];  // the runs in flight, by run number modulo 2 (each written before it is read)
    // The filter states in lanes, taken from the filters by the first run with a stage on
    // and given back at the end of the block.
    StereoFilter pre, post;
    bool staged = false;
    bool guardedForm = false;  // the form of the steady steps (steadyRun's kGuarded)
    ShaperSteps steps;
    ShaperStepTracker tracker;
    bool tableTaken = false;
    int first = 0, last = 0;  // groups [first, last) are in the staggered stages
    alignas(16) float ringL[kRingGroups][kGroup];
    alignas(16) float ringR[kRingGroups][kGroup];
};

void Zorblin::processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) {
    if (sampleFrames <= 0) return;
    const ScopedFloatMode mode;
    Block(*this, inputs, outputs, sampleFrames).run();
}

}  // namespace grizzlewick
