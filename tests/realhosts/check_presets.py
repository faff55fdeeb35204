#!/usr/bin/python3
"""The factory presets against the Linux module, through grizzlewick-host.

    check_presets.py --host grizzlewick-host --module Grizzlewick.so --presets DIR --work DIR

1. The committed .fxp files are what presets/make_presets.py makes (nothing drifted).
2. Each preset survives the module: `state save --state P` writes back P's header and chunk.
3. Each preset, rendered with `render --state P` over one value in the middle of every shaper
   step (both signs, the right channel mirrored), gives exactly the level its table entry names,
   times the post gain; a preset with filters differs from the same table unfiltered.
4. Each preset does what its name says, judged from the rendered levels alone.
Prints one line per check; exits 1 if any failed.
"""

import argparse
import math
import os
import subprocess
import sys

import wavfile

STEPS = 128
failures = 0


def check(ok, what):
    global failures
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures += 1
    return ok


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        print(f"command failed ({r.returncode}): {' '.join(cmd)}\n{r.stdout}")
    return r.returncode == 0


def word_f(chunk, w):
    return wavfile.struct.unpack("<f", chunk[4 * w:4 * w + 4])[0]


def word_i(chunk, w):
    return wavfile.struct.unpack("<i", chunk[4 * w:4 * w + 4])[0]


def step_of(a):
    return min(max(int(math.log10(a + 1.0) * 635.0), 0), STEPS - 1)


def probe_magnitudes():
    # The middle of every step (in the logarithmic domain), then one well beyond the top.
    return [10.0 ** ((i + 0.5) / 635.0) - 1.0 for i in range(STEPS)] + [0.9]


def input_gain(pre_gain, pan=0.5):
    # 4 v^2 cos(pan * pi / 2): the probe values sit mid-step, far from the rounding of this.
    return 4.0 * pre_gain * pre_gain * math.cos(pan * math.pi / 2.0)


def rendered_levels(host, module, fxp, work, gain):
    """Output magnitude per probe value, and whether every sample had the expected sign."""
    mags = probe_magnitudes()
    frames = []
    for a in mags:
        x = a / gain
        frames += [(x, -x), (-x, x)]
    src = os.path.join(work, "steps.wav")
    out = os.path.join(work, os.path.basename(fxp) + ".wav")
    wavfile.write_float(src, 44100, frames)
    if not run([host, "render", module, src, out, "--state", fxp, "--block", "64"]):
        return None
    got = wavfile.read(out).frames
    levels, signs_ok = [], True
    for k in range(len(mags)):
        (l0, r0), (l1, r1) = got[2 * k], got[2 * k + 1]
        signs_ok &= l0 >= 0 and r0 <= 0 and l1 <= 0 and r1 >= 0
        signs_ok &= abs(l0) == abs(r0) == abs(l1) == abs(r1)
        levels.append(abs(l0))
    return mags, levels, signs_ok, got


def claims(name, mags, levels, post):
    """What each preset promises, from the rendered levels (relative to the post gain)."""
    rel = [v / post for v in levels]
    top = 10.0 ** (127 / 635.0) - 1.0
    if name == "expander.fxp":
        return all(r == step_of(a) / 128.0 for a, r in zip(mags, rel)), "level = step / 128"
    if name == "linear.fxp":
        ok = all(abs(r - min(a, top)) <= 1.0 / 256.0 + (10.0 ** (1 / 635.0) - 1.0) * (1.0 + a)
                 for a, r in zip(mags, rel))
        return ok and rel[-1] == rel[-2], "level follows the magnitude within a step, flat above the top step"
    if name == "hard-gate.fxp":
        ok = all(r == 0.0 for a, r in zip(mags, rel) if a < 0.045)
        ok &= all(r == 1.0 for a, r in zip(mags, rel) if a > 0.055)
        return ok and set(rel) == {0.0, 1.0}, "silent below -26 dBFS, full level above"
    if name == "bit-crush.fxp":
        ok = set(rel) == {0.0, 0.25, 0.5, 0.75, 1.0}
        return ok and rel == sorted(rel), "five rising levels: 0, 1/4, 1/2, 3/4, 1"
    if name == "fold-back.fxp":
        peak = rel.index(max(rel))
        ok = max(rel) >= 127.0 / 128.0 and 0 < peak < STEPS - 1
        ok &= rel[:peak + 1] == sorted(rel[:peak + 1]) and rel[peak:] == sorted(rel[peak:], reverse=True)
        return ok and abs(rel[-1] - 0.25) <= 1.0 / 128.0, "rises to full level, folds back to a quarter"
    return None, ""


def check_generated(presets):
    """The folder holds exactly what make_presets.py makes, byte for byte; returns its files."""
    sys.path.insert(0, presets)
    import make_presets

    files = sorted(f for f in os.listdir(presets) if f.endswith(".fxp"))
    check(files == sorted(p[0] for p in make_presets.PRESETS), "the folder holds exactly the generated presets")
    for file, name, table, overrides, _ in make_presets.PRESETS:
        path = os.path.join(presets, file)
        with open(path, "rb") as f:
            committed = f.read()
        check(committed == make_presets.program_file(name, make_presets.state_block(table, overrides)),
              f"{file}: the generator makes this file")
    return files


def has_filters(fxp):
    with open(fxp, "rb") as f:
        chunk = f.read()[60:]
    return word_f(chunk, 137) >= 1.0 / 6.0 or word_f(chunk, 138) >= 1.0 / 6.0


def check_preset(args, file, unfiltered):
    """One preset: the module hands it back unchanged, and its render sounds as its table says
    (or, with filters, differs from the same table's unfiltered render, kept in `unfiltered`)."""
    fxp = os.path.join(args.presets, file)
    with open(fxp, "rb") as f:
        image = f.read()
    chunk = image[60:]
    back = os.path.join(args.work, "resaved-" + file)
    if check(run([args.host, "state", "save", args.module, back, "--state", fxp]), f"{file}: state save --state"):
        with open(back, "rb") as f:
            again = f.read()
        check(again[:28] == image[:28] and again[56:] == image[56:],
              f"{file}: the module hands back the same header and chunk ({len(chunk)} bytes)")

    pre_gain, post = word_f(chunk, 1), word_f(chunk, 3)
    r = rendered_levels(args.host, args.module, fxp, args.work, input_gain(pre_gain))
    if not check(r is not None, f"{file}: render --state"):
        return
    mags, levels, signs_ok, frames = r
    table = [word_i(chunk, 8 + i) for i in range(STEPS)]
    key = tuple(table) + (pre_gain, post)
    if has_filters(fxp):
        check(all(math.isfinite(v) for fr in frames for v in fr), f"{file}: finite output")
        check(key in unfiltered and frames != unfiltered[key],
              f"{file}: its filters and mix change the output of the same table unfiltered")
        return
    unfiltered[key] = frames
    check(signs_ok, f"{file}: every output keeps its input's sign, both channels alike")
    want = [wavfile.f32(post * (128 - table[step_of(a)]) / 128.0) for a in mags]
    bad = [i for i, (g, w) in enumerate(zip(levels, want)) if g != w]
    check(not bad, f"{file}: every step gives (128 - entry) / 128 x post gain"
                   + (f" (first wrong: probe {bad[0]}, {levels[bad[0]]} for {want[bad[0]]})" if bad else ""))
    ok, text = claims(file, mags, levels, post)
    if ok is not None:
        check(ok, f"{file}: {text}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--presets", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    files = check_generated(args.presets)
    unfiltered = {}  # rendered frames by table and gains, for the presets with filters
    # The unfiltered presets first, so that each filtered one finds its table's plain render.
    for file in sorted(files, key=lambda f: (has_filters(os.path.join(args.presets, f)), f)):
        check_preset(args, file, unfiltered)
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
