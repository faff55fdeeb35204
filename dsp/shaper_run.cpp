/*
 * Shapes a run in groups of four frames, while a tracker keeps the magnitudes of the latest loud
 * group, so that the scalar step lookup runs once, after the last group.
 */
#include "dsp/shaper_run.h"

#include <cmath>

namespace grizzlewick {
static_assert(kShaperStepBucketSpan == (1u << 14), "bucket index is a shift");
static_assert(kShaperStepBucketCount == 512, "every significand of [1, 2) falls into a bucket");

void ShaperStepTracker::finishLoud(ShaperSteps& steps) {
    alignas(16) float al[4], ar[4];
    lanes::storeAligned(al, lastAl);
    lanes::storeAligned(ar, lastAr);
    // The highest set bit is the latest loud frame: loud bits 0110 (6) give k = 2.
    const int k = lastLoudBits >= 8 ? 3 : lastLoudBits >= 4 ? 2 : lastLoudBits >= 2 ? 1 : 0;
    steps.left = shaperStep(al[k]);
    steps.right = shaperStep(ar[k]);
    lastLoudBits = 0;
}

void shapeRun(const ShaperLevels& levels, float* l, float* r, int n, ShaperSteps& steps) {
    const ShaperBucket* buckets = levels.buckets();
    ShaperStepTracker tracker;
    int i = 0;
    for (; i + 4 <= n; i += 4) shapeGroup(buckets, l + i, r + i, tracker);
    if (i < n) {
        // Zeros never exceed the silence threshold, so a padded lane cannot pass for the latest
        // loud frame.
        float tl[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // silent padding
        float tr[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; i + k < n; ++k) {
            tl[k] = l[i + k];
            tr[k] = r[i + k];
        }
        shapeGroup(buckets, tl, tr, tracker);
        for (int k = 0; i + k < n; ++k) {
            l[i + k] = tl[k];
            r[i + k] = tr[k];
        }
    }
    // A wholly silent run leaves steps as the caller passed it.
    tracker.finish(steps);
}

}  // namespace grizzlewick
