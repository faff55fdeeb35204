#!/usr/bin/python3
"""The saved state through lilv, and across the two formats:
1. a running LV2 instance (a VST 2.4 preset restored into it, controls moved, audio run) is saved
   through lilv and restored into a new instance: the same block and control values;
2. that LV2 state restored into the LV2 plug-in and, as a preset, into the VST 2.4 module: the
   same sound;
3. a state the VST 2.4 module saved, restored into both: the same sound;
4. damaged, short, foreign and missing properties are refused and change nothing.

    state_check.py --bundle B --lilv-host lv2_lilv_host --host grizzlewick-host
                   --module Grizzlewick.so --presets DIR --generator make_demo_loop.py --work DIR
"""

import argparse
import os
import sys

import lv2tools


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bundle", "--lilv-host", "--host", "--module", "--presets", "--generator", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    env = lv2tools.lv2_env(args.work, args.bundle)
    ok = True

    def step(cmd, what, with_env=None):
        print("$ " + " ".join(f"'{a}'" if " " in a else a for a in cmd))
        status, out = lv2tools.run(cmd, env=with_env)
        print(out.rstrip())
        if status != 0:
            print(f"FAIL: {what} (status {status})")
        return status == 0

    source = os.path.join(args.work, "in.wav")
    if not step([sys.executable, args.generator, source, "--seconds", "1"], "generating the input"):
        return 1
    work = args.work
    saved_state = os.path.join(work, "saved.lv2", "state.ttl")
    saved_fxp = os.path.join(work, "saved.fxp")
    # 1: a VST 2.4 preset into a running LV2 instance, controls moved, saved and restored by lilv.
    ok &= step([args.lilv_host, "roundtrip", work, "--fxp", os.path.join(args.presets, "band-filters.fxp"),
                "--set", "pre_gain=0.7", "--set", "post_filter_type=0.666666687"], "the lilv round trip", env)
    # 2: LV2 to VST 2.4.
    lv2_out, vst_out = os.path.join(work, "lv2-state.wav"), os.path.join(work, "vst-lv2-state.wav")
    if ok and step([args.lilv_host, "render", source, lv2_out, "--state", saved_state], "LV2 render", env) and \
            step([args.host, "render", args.module, source, vst_out, "--state", saved_fxp], "VST 2.4 render"):
        ok &= lv2tools.compare_renders(lv2_out, vst_out, "the LV2 state in LV2 and in the VST 2.4 module")
    else:
        ok = False
    # 3: VST 2.4 to LV2.
    vst_saved = os.path.join(work, "vst-saved.fxp")
    lv2_out, vst_out = os.path.join(work, "lv2-vst-state.wav"), os.path.join(work, "vst-state.wav")
    if step([args.host, "state", "save", args.module, vst_saved, "--state", os.path.join(args.presets, "fold-back.fxp"),
             "--set", "1=0.3", "--set", "5=0.333333343"], "VST 2.4 state save") and \
            step([args.lilv_host, "render", source, lv2_out, "--fxp", vst_saved, "--block", "100"], "LV2 render", env) and \
            step([args.host, "render", args.module, source, vst_out, "--state", vst_saved], "VST 2.4 render"):
        ok &= lv2tools.compare_renders(lv2_out, vst_out, "the VST 2.4 state in LV2 and in the VST 2.4 module")
    else:
        ok = False
    # 4: what cannot be read.
    ok &= step([args.lilv_host, "damaged"], "damaged states", env)
    print("state: " + ("ok" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
