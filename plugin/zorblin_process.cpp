// The audio path: gain and pan, clip, pre-filter, table shaper, post-filter, output gain, mix;
// and the hand-over of filter coefficients to it.
#include "dsp/clip_run.h"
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

// The chain runs over groups of four frames with its stages staggered: in one step, group g
// passes the gain and clip, g-1 the pre-filter, g-2 the shaper, g-3 the post-filter and g-4
// the output gain and mix. The two filters' recursions (left and right of each) are then
// independent of each other and overlap in the processor, and the cheap stages run in their
// shadow. Only the filters carry state from frame to frame, and each still sees its frames in
// order, so every result bit is that of the chain run sample by sample.
constexpr int kGroup = 4;
constexpr int kGroupsPerRun = kRun / kGroup;
constexpr int kStages = 5;
constexpr int kRingGroups = 8;  // a power of two, at least kStages
static_assert(kStages < kGroupsPerRun, "at most two runs are in flight");

// The frames of one group through the pre-filter (kPre) and those of another through the
// post-filter (kPost), each filter's frame ticked twice with the same value. The ticks of the
// two stages alternate, so that the processor always has both recursions in sight; between(k)
// runs after frame k, so that independent work can be placed among the ticks, where the
// processor finds it while the recursions wait on their latency.
template <bool kPre, bool kPost, typename Between>
[[gnu::always_inline]] inline void filterGroups(StereoFilter& pre, float* pl, float* pr, int np,
                                                std::int32_t preType, StereoFilter& post, float* ql,
                                                float* qr, int nq, std::int32_t postType,
                                                Between&& between) {
    __m128 p[kGroup], q[kGroup];
    if (kPre) toPairs(pl, pr, p);
    if (kPost) toPairs(ql, qr, q);
    auto frame = [&](int k) __attribute__((always_inline)) {
        const bool tickPre = kPre && k < np;
        const bool tickPost = kPost && k < nq;
        const __m128d x = tickPre ? StereoFilter::limitInputs(p[k]) : _mm_setzero_pd();
        const __m128d y = tickPost ? StereoFilter::limitInputs(q[k]) : _mm_setzero_pd();
        if (tickPre) pre.tick(x);
        if (tickPost) post.tick(y);
        if (tickPre) pre.tick(x);
        if (tickPost) post.tick(y);
        if (tickPre) p[k] = pre.response(preType, p[k]);
        if (tickPost) q[k] = post.response(postType, q[k]);
    };
    static_assert(kGroup == 4, "four frames, written out");
    frame(0);
    between(0);
    frame(1);
    between(1);
    frame(2);
    between(2);
    frame(3);
    between(3);
    if (kPre) fromPairs(p, pl, pr);
    if (kPost) fromPairs(q, ql, qr);
}

}  // namespace

struct Zorblin::RunSettings {
    float gainL, gainR, postGain, wet;
    bool preOn, shaperOn, postOn;
    std::int32_t preType, postType;
    CStateVariableFilter::Coefficients pre, post;
    std::uint32_t setups;  // publications since the last run: each owes the band guard
};

Zorblin::RunSettings Zorblin::takeRunSettings() {
    RunSettings s{gainL,        gainR,         postGain,       wetDry,         preFilterOn,
                  shaperSw == 1.0f, postFilterOn, preFilterType, postFilterType, {}, {}, 0};
    s.setups = filterMailbox.collect(filterGenerationSeen, s.pre, s.post);
    // Every setup guards the band state once; past a few the guard changes nothing more.
    if (s.setups > 4) s.setups = 4;
    return s;
}

void Zorblin::processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) {
    const float dry = 1.0f - wetDry;  // once per block
    if (sampleFrames <= 0) return;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    const int groups = (sampleFrames + kGroup - 1) / kGroup;
    auto framesOf = [&](int gs) {
        const int left = sampleFrames - gs * kGroup;
        return left < kGroup ? left : kGroup;
    };

    RunSettings runs[2]{};  // the runs in flight, by run number modulo 2
    auto runOf = [&](int gs) -> const RunSettings& { return runs[(gs / kGroupsPerRun) & 1]; };
    StereoFilter pre = StereoFilter::of(preFilterL, preFilterR);
    StereoFilter post = StereoFilter::of(postFilterL, postFilterR);
    // A run's new coefficients reach each stage just before the stage's first frame of the run.
    auto takePre = [&](const RunSettings& s) __attribute__((always_inline)) {
        if (!s.setups) return;
        pre.take(s.pre, s.setups);
        preFilterL.cutoff = preFilterR.cutoff = s.pre.cutoff;
    };
    auto takePost = [&](const RunSettings& s) __attribute__((always_inline)) {
        if (!s.setups) return;
        post.take(s.post, s.setups);
        postFilterL.cutoff = postFilterR.cutoff = s.post.cutoff;
    };
    // The steps of the latest shaped frame, published at the end of the block (the editor only
    // reads them at its idle pass).
    ShaperSteps steps{shaperStepL, shaperStepR};
    ShaperStepTracker tracker;
    // The table is taken once per block, by the first run that shapes: comparing its 128
    // entries costs a few hundred cycles, as much as shaping 64 frames.
    bool tableTaken = false;
    auto shape = [&](float* l, float* r) __attribute__((always_inline)) {
        if (!tableTaken) shaperLevels.refresh(table.data());
        tableTaken = true;
        shapeGroup(shaperLevels.buckets(), l, r, tracker);
    };
    // Output gain and mix of n frames from a run's buffers, four at a time in SSE (the same
    // operations as one by one, so the same bits). The dry signal is the raw input; with
    // in-place buffers, these frames are still unwritten here.
    auto mix = [&](const RunSettings& s, const float* yl, const float* yr, int at, int n)
                   __attribute__((always_inline)) {
        const bool wetOnly = s.wet == 1.0f;
        const __m128 postGain4 = _mm_set1_ps(s.postGain);
        const __m128 wet4 = _mm_set1_ps(s.wet), dry4 = _mm_set1_ps(dry);
        int k = 0;
        for (; k + kGroup <= n; k += kGroup) {
            __m128 l4 = _mm_mul_ps(_mm_loadu_ps(yl + k), postGain4);
            __m128 r4 = _mm_mul_ps(_mm_loadu_ps(yr + k), postGain4);
            if (!wetOnly) {
                l4 = _mm_add_ps(_mm_mul_ps(l4, wet4), _mm_mul_ps(_mm_loadu_ps(inL + at + k), dry4));
                r4 = _mm_add_ps(_mm_mul_ps(r4, wet4), _mm_mul_ps(_mm_loadu_ps(inR + at + k), dry4));
            }
            _mm_storeu_ps(outL + at + k, l4);
            _mm_storeu_ps(outR + at + k, r4);
        }
        for (; k < n; ++k) {
            float l1 = yl[k] * s.postGain;
            float r1 = yr[k] * s.postGain;
            if (!wetOnly) {
                l1 = l1 * s.wet + inL[at + k] * dry;
                r1 = r1 * s.wet + inR[at + k] * dry;
            }
            outL[at + k] = l1;
            outR[at + k] = r1;
        }
    };

    // Groups [first, last) are in the staggered stages; step g moves each one stage on.
    alignas(16) float ringL[kRingGroups][kGroup];
    alignas(16) float ringR[kRingGroups][kGroup];
    int first = 0, last = 0;
    auto step = [&](int g) __attribute__((always_inline)) {
        auto inFlight = [&](int gs) __attribute__((always_inline)) { return gs >= first && gs < last; };
        auto startsRun = [&](int gs) { return inFlight(gs) && gs % kGroupsPerRun == 0; };
        if (inFlight(g)) {
            const RunSettings& s = runOf(g);
            float* l = ringL[g & (kRingGroups - 1)];
            float* r = ringR[g & (kRingGroups - 1)];
            const int n = framesOf(g);
            gainClipRun(inL + g * kGroup, s.gainL, l, n);
            gainClipRun(inR + g * kGroup, s.gainR, r, n);
            for (int k = n; k < kGroup; ++k) l[k] = r[k] = 0.0f;  // silent for the shaper
        }
        // Pre-filter of group g-1 beside the post-filter of group g-3.
        const int gp = g - 1, gq = g - 3;
        if (startsRun(gp)) takePre(runOf(gp));
        if (startsRun(gq)) takePost(runOf(gq));
        const bool preOn = inFlight(gp) && runOf(gp).preOn;
        const bool postOn = inFlight(gq) && runOf(gq).postOn;
        float* pl = ringL[gp & (kRingGroups - 1)];
        float* pr = ringR[gp & (kRingGroups - 1)];
        float* ql = ringL[gq & (kRingGroups - 1)];
        float* qr = ringR[gq & (kRingGroups - 1)];
        const int np = preOn ? framesOf(gp) : 0, nq = postOn ? framesOf(gq) : 0;
        const std::int32_t preType = preOn ? runOf(gp).preType : 0;
        const std::int32_t postType = postOn ? runOf(gq).postType : 0;
        auto nothing = [](int) {};
        if (preOn && postOn)
            filterGroups<true, true>(pre, pl, pr, np, preType, post, ql, qr, nq, postType, nothing);
        else if (preOn)
            filterGroups<true, false>(pre, pl, pr, np, preType, post, ql, qr, nq, postType, nothing);
        else if (postOn)
            filterGroups<false, true>(pre, pl, pr, np, preType, post, ql, qr, nq, postType, nothing);
        // Shaper of group g-2.
        const int gs = g - 2;
        if (inFlight(gs) && runOf(gs).shaperOn)
            shape(ringL[gs & (kRingGroups - 1)], ringR[gs & (kRingGroups - 1)]);
        // Output gain and mix of group g-4.
        const int gm = g - 4;
        if (inFlight(gm))
            mix(runOf(gm), ringL[gm & (kRingGroups - 1)], ringR[gm & (kRingGroups - 1)],
                gm * kGroup, framesOf(gm));
    };
    // The same for a group g whose four predecessors are in flight too, all of them of four
    // frames: no stage needs to ask whether it has a group.
    const int fullGroups = sampleFrames / kGroup;
    auto steadyStep = [&](int g) __attribute__((always_inline)) {
        auto ringOf = [&](float (&ring)[kRingGroups][kGroup], int gs) { return ring[gs & (kRingGroups - 1)]; };
        auto settingsOf = [&](int gs) -> const RunSettings& { return runs[(gs >> 4) & 1]; };
        static_assert(kGroupsPerRun == 16, "run of a group is a shift");
        const int gp = g - 1, gs = g - 2, gq = g - 3, gm = g - 4;
        if ((gp & (kGroupsPerRun - 1)) == 0) takePre(settingsOf(gp));
        if ((gq & (kGroupsPerRun - 1)) == 0) takePost(settingsOf(gq));
        const RunSettings& sp = settingsOf(gp);
        const RunSettings& sq = settingsOf(gq);
        // Gain of group g, shaper of g-2, output of g-4: among the filters' frames.
        auto between = [&](int k) __attribute__((always_inline)) {
            if (k == 0) {
                const RunSettings& sg = settingsOf(g);
                gainClipRun(inL + g * kGroup, sg.gainL, ringOf(ringL, g), kGroup);
                gainClipRun(inR + g * kGroup, sg.gainR, ringOf(ringR, g), kGroup);
            } else if (k == 1) {
                if (settingsOf(gs).shaperOn) shape(ringOf(ringL, gs), ringOf(ringR, gs));
            } else if (k == 2) {
                mix(settingsOf(gm), ringOf(ringL, gm), ringOf(ringR, gm), gm * kGroup, kGroup);
            }
        };
        float* pl = ringOf(ringL, gp);
        float* pr = ringOf(ringR, gp);
        float* ql = ringOf(ringL, gq);
        float* qr = ringOf(ringR, gq);
        if (sp.preOn && sq.postOn)
            filterGroups<true, true>(pre, pl, pr, kGroup, sp.preType, post, ql, qr, kGroup, sq.postType, between);
        else if (sp.preOn)
            filterGroups<true, false>(pre, pl, pr, kGroup, sp.preType, post, ql, qr, 0, 0, between);
        else if (sq.postOn)
            filterGroups<false, true>(pre, pl, pr, 0, 0, post, ql, qr, kGroup, sq.postType, between);
        else
            for (int k = 0; k < kGroup; ++k) between(k);
    };
    auto drain = [&]() __attribute__((always_inline)) {
        if (first == last) return;
        for (int g = last; g < last + kStages - 1; ++g) step(g);
        first = last;
    };

    float l[kRun], r[kRun];
    for (int run = 0; run * kGroupsPerRun < groups; ++run) {
        const int g0 = run * kGroupsPerRun;
        const int g1 = g0 + kGroupsPerRun < groups ? g0 + kGroupsPerRun : groups;
        RunSettings& s = runs[run & 1];
        s = takeRunSettings();
        if (s.preOn || s.postOn) {
            if (first == last) first = last = g0;
            for (int g = g0; g < g1; ++g) {
                last = g + 1;
                if (g >= first + kStages - 1 && g < fullGroups)
                    steadyStep(g);
                else
                    step(g);
            }
            continue;
        }
        // A run with neither filter: the stages one after the other over the whole run, once
        // the runs before it have left the staggered stages.
        drain();
        first = last = g1;
        takePre(s);
        takePost(s);
        const int at = g0 * kGroup;
        const int n = sampleFrames - at < kRun ? sampleFrames - at : kRun;
        gainClipRun(inL + at, s.gainL, l, n);
        gainClipRun(inR + at, s.gainR, r, n);
        if (s.shaperOn) {
            int i = 0;
            for (; i + kGroup <= n; i += kGroup) shape(l + i, r + i);
            if (i < n) {
                float tl[kGroup] = {0.0f, 0.0f, 0.0f, 0.0f};  // silent padding
                float tr[kGroup] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (int k = 0; i + k < n; ++k) {
                    tl[k] = l[i + k];
                    tr[k] = r[i + k];
                }
                shape(tl, tr);
                for (int k = 0; i + k < n; ++k) {
                    l[i + k] = tl[k];
                    r[i + k] = tr[k];
                }
            }
        }
        mix(s, l, r, at, n);
    }
    drain();
    pre.store(preFilterL, preFilterR);
    post.store(postFilterL, postFilterR);
    tracker.finish(steps);
    shaperStepL = steps.left;
    shaperStepR = steps.right;
}

}  // namespace grizzlewick
