// The audio path: gain and pan, clip, pre-filter, table shaper, post-filter, output gain, mix;
// and the hand-over of filter coefficients to it.
#include "dsp/clip_run.h"
#include "dsp/shaper_run.h"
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

// A filter stage's two filters in locals (registers) for the length of a block.
struct FilterStage {
    explicit FilterStage(CStateVariableFilter& left, CStateVariableFilter& right)
        : fl(left), fr(right), lowL(left.low), bandL(left.band), highL(left.high), lowR(right.low),
          bandR(right.band), highR(right.high), freq(left.freq), damp(left.damp), drive(left.drive) {}

    // New coefficients, after the band guard that each setup since the last ones owes.
    void take(const CStateVariableFilter::Coefficients& c, std::uint32_t setups) {
        for (std::uint32_t i = 0; i < setups; ++i) {
            bandL = svf::setupGuard(bandL);
            bandR = svf::setupGuard(bandR);
        }
        fl.cutoff = fr.cutoff = c.cutoff;
        freq = c.freq;
        damp = c.damp;
    }

    // Each filter ticked once with the (limited) value of its channel.
    void tick(double xl, double xr) {
        svf::tickLimited(lowL, bandL, highL, xl, freq, damp, drive);
        svf::tickLimited(lowR, bandR, highR, xr, freq, damp, drive);
    }

    // The stage's response after a frame's two ticks.
    void respond(float& l, float& r, std::int32_t type) const {
        switch (type) {
            case 0:
            case 1: l = lowL; r = lowR; break;
            case 2: l = bandL; r = bandR; break;
            case 3: l = highL; r = highR; break;
            default: break;  // ticked, but passed unfiltered
        }
    }

    void store() {
        fl.low = lowL;
        fl.band = bandL;
        fl.high = highL;
        fr.low = lowR;
        fr.band = bandR;
        fr.high = highR;
        fl.freq = fr.freq = static_cast<float>(freq);
        fl.damp = fr.damp = static_cast<float>(damp);
    }

    CStateVariableFilter& fl;
    CStateVariableFilter& fr;
    float lowL, bandL, highL, lowR, bandR, highR;
    double freq, damp, drive;  // floats, widened once
};

// The frames of one group through the pre-filter (kPre) and those of another through the
// post-filter (kPost), each filter's frame ticked twice with the same value. The ticks of the
// four recursions alternate, so that the processor always has four independent ones in sight.
template <bool kPre, bool kPost>
void filterGroups(FilterStage& pre, float* pl, float* pr, int np, std::int32_t preType,
                  FilterStage& post, float* ql, float* qr, int nq, std::int32_t postType) {
    for (int k = 0; k < kGroup; ++k) {
        const bool p = kPre && k < np;
        const bool q = kPost && k < nq;
        double pxl = 0, pxr = 0, qxl = 0, qxr = 0;
        if (p) {
            pxl = svf::limitInput(pl[k]);
            pxr = svf::limitInput(pr[k]);
        }
        if (q) {
            qxl = svf::limitInput(ql[k]);
            qxr = svf::limitInput(qr[k]);
        }
        if (p) pre.tick(pxl, pxr);
        if (q) post.tick(qxl, qxr);
        if (p) pre.tick(pxl, pxr);
        if (q) post.tick(qxl, qxr);
        if (p) pre.respond(pl[k], pr[k], preType);
        if (q) post.respond(ql[k], qr[k], postType);
    }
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
    FilterStage pre(preFilterL, preFilterR), post(postFilterL, postFilterR);
    // The steps of the latest shaped frame, published at the end of the block (the editor only
    // reads them at its idle pass).
    ShaperSteps steps{shaperStepL, shaperStepR};
    ShaperStepTracker tracker;
    // The table is taken once per block, by the first run that shapes: comparing its 128
    // entries costs a few hundred cycles, as much as shaping 64 frames.
    bool tableTaken = false;
    auto shape = [&](float* l, float* r) {
        if (!tableTaken) shaperLevels.refresh(table.data());
        tableTaken = true;
        shapeGroup(shaperLevels.buckets(), l, r, tracker);
    };
    // Output gain and mix of n frames from a run's buffers. The dry signal is the raw input;
    // with in-place buffers, these frames are still unwritten here.
    auto mix = [&](const RunSettings& s, const float* yl, const float* yr, int at, int n) {
        if (s.wet == 1.0f) {
            for (int k = 0; k < n; ++k) {
                outL[at + k] = yl[k] * s.postGain;
                outR[at + k] = yr[k] * s.postGain;
            }
        } else {
            for (int k = 0; k < n; ++k) {
                const float xL = inL[at + k];
                const float xR = inR[at + k];
                outL[at + k] = (yl[k] * s.postGain) * s.wet + xL * dry;
                outR[at + k] = (yr[k] * s.postGain) * s.wet + xR * dry;
            }
        }
    };

    // Groups [first, last) are in the staggered stages; step g moves each one stage on.
    alignas(16) float ringL[kRingGroups][kGroup];
    alignas(16) float ringR[kRingGroups][kGroup];
    int first = 0, last = 0;
    auto step = [&](int g) {
        auto inFlight = [&](int gs) { return gs >= first && gs < last; };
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
        if (startsRun(gp) && runOf(gp).setups) pre.take(runOf(gp).pre, runOf(gp).setups);
        if (startsRun(gq) && runOf(gq).setups) post.take(runOf(gq).post, runOf(gq).setups);
        const bool preOn = inFlight(gp) && runOf(gp).preOn;
        const bool postOn = inFlight(gq) && runOf(gq).postOn;
        float* pl = ringL[gp & (kRingGroups - 1)];
        float* pr = ringR[gp & (kRingGroups - 1)];
        float* ql = ringL[gq & (kRingGroups - 1)];
        float* qr = ringR[gq & (kRingGroups - 1)];
        const int np = preOn ? framesOf(gp) : 0, nq = postOn ? framesOf(gq) : 0;
        const std::int32_t preType = preOn ? runOf(gp).preType : 0;
        const std::int32_t postType = postOn ? runOf(gq).postType : 0;
        if (preOn && postOn)
            filterGroups<true, true>(pre, pl, pr, np, preType, post, ql, qr, nq, postType);
        else if (preOn)
            filterGroups<true, false>(pre, pl, pr, np, preType, post, ql, qr, nq, postType);
        else if (postOn)
            filterGroups<false, true>(pre, pl, pr, np, preType, post, ql, qr, nq, postType);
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
    auto drain = [&] {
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
                step(g);
            }
            continue;
        }
        // A run with neither filter: the stages one after the other over the whole run, once
        // the runs before it have left the staggered stages.
        drain();
        first = last = g1;
        if (s.setups) {
            pre.take(s.pre, s.setups);
            post.take(s.post, s.setups);
        }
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
    pre.store();
    post.store();
    tracker.finish(steps);
    shaperStepL = steps.left;
    shaperStepR = steps.right;
}

}  // namespace grizzlewick
