#!/usr/bin/python3
"""Each factory preset of the bundle loaded by jalv (GTK 3) as a user loads it from the command
line, `jalv.gtk3 -p PRESET_URI urn:ostrolume:grizzlewick`, on a JACK server of the test's own
(dummy driver). Run on an X server of its own (with_xvfb.sh, a screen big enough for jalv's
save dialog). For each preset, the state jalv then saves (File > Save) holds exactly the
preset's block, and jalv's port values are the block's.

    jalv_preset_check.py --bundle B --work DIR
"""

import argparse
import os
import struct
import subprocess
import sys

import jalv_ui_check as jalv
import lv2tools

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "presets"))
import preset_forms  # noqa: E402
from hostenv import report  # noqa: E402  (lv2tools puts tests/realhosts on the path)


def load_and_save(preset, env, work):
    """jalv with the preset, then its saved state; the problems found."""
    saved = os.path.join(work, "saved-" + preset.stem)
    subprocess.run(["rm", "-rf", saved])
    log = os.path.join(work, f"jalv-{preset.stem}.log")
    process = None
    try:
        process, _ = jalv.launch_jalv(["-p", preset.uri, preset_forms.PLUGIN_URI], env, log)
        # jalv names its window after the preset it loaded.
        state = preset_forms.lv2_preset(jalv.save_state(saved, f"Grizzlewick - {preset.name}"))
    except (RuntimeError, ValueError) as e:
        with open(log) as f:
            return [f"{preset.name}: {e}\njalv's output:\n{f.read()}"]
    finally:
        if process:
            jalv.stop(process, "jalv")
    problems = []
    block = preset_forms.lv2_block(state)
    if block != preset.block:
        problems.append(f"{preset.name}: jalv saved {len(block or b'')} bytes that are not the preset's block")
    else:
        print(f"ok   {preset.name}: the state jalv saved is the preset's block")
    ports = {s: struct.pack("<f", v) for s, v in state["ports"].items()}
    want = {s: struct.pack("<f", preset.word(w)) for s, w in preset_forms.PORT_WORDS.items()}
    if ports != want:
        problems.append(f"{preset.name}: jalv's port values {state['ports']} are not the block's")
    else:
        print(f"ok   {preset.name}: jalv's nine port values are the block's")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    lv2tools.need("jalv.gtk3", "jackd", "jack_wait", "xdotool", "xwininfo", "serdi")
    work = os.path.abspath(args.work)
    os.makedirs(os.path.join(work, "home"), exist_ok=True)
    env = lv2tools.lv2_env(work, args.bundle)
    env["HOME"] = os.path.join(work, "home")
    jackd = jalv.start_jack(env, work)
    problems = []
    try:
        status, out = lv2tools.run(["jack_wait", "-w", "-t", "10", "-s", env["JACK_DEFAULT_SERVER"]], env=env, timeout=20)
        if status != 0:
            raise RuntimeError("the JACK server did not start: " + out)
        for preset in preset_forms.presets():
            problems += load_and_save(preset, env, work)
    except RuntimeError as e:
        problems.append(str(e))
    finally:
        jalv.stop(jackd, "jackd")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
