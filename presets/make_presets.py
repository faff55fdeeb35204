#!/usr/bin/python3
"""Writes the factory presets (.fxp, VST 2.4 opaque programs) into this folder.

This is the one place the presets are defined. The committed .fxp files are what ships for
VST 2.4 hosts; run this only to change a preset:
    python3 presets/make_presets.py            # rewrite the files
    python3 presets/make_presets.py --check    # exit 1 if a committed file differs
    python3 presets/make_presets.py --list     # name, file and a one-line description each
The build runs it too (`--dir` a folder of the build, `--files` for the names it will write) and
makes the LV2 presets in the bundle and the VST 3 preset files from what it writes there.

The shaper table is not a host parameter, so the presets are built here rather than with
`grizzlewick-host state save --set`: each file is the 564-byte state block (141 little-endian
32-bit words) in the 'CcnK'/'FPCh' program header that grizzlewick-host writes.

State block, word by word:
  0 version 1.05   1 pre gain   2 pre pan   3 post gain   4 zero   5 shaper switch   6, 7 zero
  8..135 table entries 0..127 (int32; entry e gives the step the output level (128 - e) / 128)
  136 wet/dry   137 pre filter type   138 post filter type   139 pre cutoff   140 post cutoff
All parameter words are normalised values (0..1) as the host sends them.

Shaper steps: the input magnitude a falls into step i = trunc(log10(a + 1) * 635), clamped to
0..127, so step i begins at the magnitude 10^(i / 635) - 1 and step 127 at about 0.585.
"""

import argparse
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

STEPS = 128
STEP_SCALE = 635.0           # steps per decade of (magnitude + 1)
VERSION = 1.05
UNIQUE_ID = b"QxTm"
EFFECT_VERSION = 1
NUM_PARAMS = 9
NAME_BYTES = 28              # program name field of the file, zero-padded

# Normalised values of the two switches as the editor sets them: 0 off, 1/3 low-pass,
# 2/3 band-pass, 1 high-pass (the effect rounds 3 * value to the nearest response).
OFF, LOW_PASS, BAND_PASS, HIGH_PASS = 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0

# Pre gain for a gain of 1.0 at centre pan: the effect's gain is 4 v^2 cos(pi/4).
UNITY_PRE_GAIN = math.sqrt(1.0 / (4.0 * math.cos(math.pi / 4.0)))

DEFAULTS = {
    "preGain": 0.5, "prePan": 0.5, "postGain": 0.5, "shaperSw": 1.0, "wetDry": 1.0,
    "preFilterType": OFF, "preCutoff": 0.5, "postFilterType": OFF, "postCutoff": 0.5,
}


def step_start(i):
    """The smallest input magnitude that falls into step i."""
    return 10.0 ** (i / STEP_SCALE) - 1.0


TOP = step_start(STEPS - 1)  # from here on everything is step 127 (about 0.585)


def entry_for_level(level):
    """Table entry whose output level (128 - entry) / 128 is nearest `level`, kept in 0..1."""
    level = min(max(level, 0.0), 1.0)
    return STEPS - int(math.floor(level * STEPS + 0.5))


def expander_table():
    # The effect's own default: step i leaves at i / 128.
    return [STEPS - i for i in range(STEPS)]


def linear_table():
    # Output level equal to the input magnitude at each step's start, as far as 1/128 levels go.
    return [entry_for_level(step_start(i)) for i in range(STEPS)]


GATE_THRESHOLD = 0.05  # magnitude (-26 dBFS): quieter steps are silent


def gate_table():
    return [entry_for_level(0.0 if step_start(i + 1) <= GATE_THRESHOLD else 1.0) for i in range(STEPS)]


CRUSH_LEVELS = 4  # levels above silence: 0, 1/4, 1/2, 3/4, 1


def crush_table():
    # The step's magnitude relative to the top step, rounded to a quarter.
    return [entry_for_level(math.floor(step_start(i) / TOP * CRUSH_LEVELS + 0.5) / CRUSH_LEVELS)
            for i in range(STEPS)]


FOLD_DRIVE = 1.75  # the level reaches full scale at 1/1.75 of the top magnitude, then folds


def fold_table():
    def fold(x):
        return x if x <= 1.0 else 2.0 - x
    return [entry_for_level(fold(FOLD_DRIVE * step_start(i) / TOP)) for i in range(STEPS)]


PRESETS = [
    # file, program name, table, parameters that differ from the defaults, description
    ("expander.fxp", "Expander", expander_table(), {},
     "the default state: logarithmic expander with 128 levels"),
    ("linear.fxp", "Linear", linear_table(), {"preGain": UNITY_PRE_GAIN, "postGain": 1.0},
     "output level follows the input magnitude (128 steps), unity gain, limits at -4.6 dBFS"),
    ("hard-gate.fxp", "Hard Gate", gate_table(), {},
     "steps below -26 dBFS silent, all others full level"),
    ("bit-crush.fxp", "Bit Crush", crush_table(), {},
     "five levels: silence and quarters of full scale"),
    ("fold-back.fxp", "Fold Back", fold_table(), {},
     "level rises to full scale, then folds back down to a quarter"),
    ("band-filters.fxp", "Band Filters", linear_table(),
     {"preGain": UNITY_PRE_GAIN, "postGain": 1.0, "preFilterType": BAND_PASS, "preCutoff": 0.65,
      "postFilterType": LOW_PASS, "postCutoff": 0.8, "wetDry": 0.7},
     "linear table between a band-pass at 1.5 kHz and a low-pass at 4 kHz, 70 % wet"),
]


def state_block(table, overrides):
    unknown = set(overrides) - set(DEFAULTS)
    if unknown:
        raise ValueError("unknown parameters: " + ", ".join(sorted(unknown)))
    if len(table) != STEPS:
        raise ValueError("a table has 128 entries")
    p = dict(DEFAULTS, **overrides)
    head = struct.pack("<8f", VERSION, p["preGain"], p["prePan"], p["postGain"], 0.0,
                       p["shaperSw"], 0.0, 0.0)
    body = struct.pack("<128i", *table)
    tail = struct.pack("<5f", p["wetDry"], p["preFilterType"], p["postFilterType"],
                       p["preCutoff"], p["postCutoff"])
    block = head + body + tail
    assert len(block) == 564
    return block


def program_file(name, block):
    encoded = name.encode("ascii")
    if len(encoded) >= NAME_BYTES:
        raise ValueError("program name too long: " + name)
    content = (b"FPCh" + struct.pack(">i", 1) + UNIQUE_ID +
               struct.pack(">ii", EFFECT_VERSION, NUM_PARAMS) + encoded.ljust(NAME_BYTES, b"\0") +
               struct.pack(">i", len(block)) + block)
    return b"CcnK" + struct.pack(">i", len(content)) + content


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    parser.add_argument("--list", action="store_true", help="print each preset's description")
    parser.add_argument("--files", action="store_true", help="print the file names, one a line")
    parser.add_argument("--dir", default=HERE, help="where the .fxp files are (default: here)")
    args = parser.parse_args()

    if args.files:
        print("\n".join(p[0] for p in PRESETS))
        return 0
    if args.list:
        for file, name, table, _, text in PRESETS:
            levels = len(set(table))
            print(f"{file:18} {name:13} {levels:3} levels  {text}")
        return 0

    differ = 0
    for file, name, table, overrides, _ in PRESETS:
        image = program_file(name, state_block(table, overrides))
        path = os.path.join(args.dir, file)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == image
            except OSError as e:
                print(f"{path}: {e.strerror}")
                same = False
            print(f"{'same' if same else 'DIFFERS'}  {path}")
            differ += 0 if same else 1
        else:
            os.makedirs(args.dir, exist_ok=True)
            with open(path, "wb") as f:
                f.write(image)
            print(f"wrote {path} ({len(image)} bytes)")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
