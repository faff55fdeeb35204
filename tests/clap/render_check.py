#!/usr/bin/python3
"""The CLAP edition renders a generated file bit for bit as grizzlewick-host renders it through
the VST 2.4 module, with the same changes: a factory preset's state, settings and MIDI control
changes of controllers 70-72 (and 73, which moves nothing) all through the file. grizzlewick-host
runs blocks of one frame, so each change takes effect at its own frame, as it does in the CLAP
edition (clap_check puts them at block starts and inside its blocks, half as MIDI events, half
as the parameter value events a host would send).

    render_check.py --host grizzlewick-host --so Grizzlewick.so --clap-check clap_check
                    --module Grizzlewick.clap --generator make_demo_loop.py --preset P.fxp --work DIR

Leaves WORK/in.f32, WORK/plan.txt and WORK/out-linux.f32 for the Windows runs of clap_check.
"""

import argparse
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realhosts"))
import wavfile  # noqa: E402


def plan_lines(preset, frames):
    """The changes, as grizzlewick-host's options: one per line."""
    lines = [f"--state {preset}", "--set 5=0.666666687", "--set 6=0.35", "--set 4=0.85", "--set 7=1",
             "--set 8=0.8"]
    frame, n = 0, 0
    while frame < frames:
        controller = 70 + n % 4  # 73 moves nothing
        channel = 1 + (n * 5) % 16
        value = (n * 37) % 128
        lines.append(f"--midi-cc {channel}:{controller}:{value}@{frame}")
        frame += 211 + (n * 389) % 1500
        n += 1
    return lines


def write_f32(path, frames):
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<2f", *frame) for frame in frames))


def read_f32(path):
    with open(path, "rb") as f:
        data = f.read()
    values = struct.unpack(f"<{len(data) // 4}f", data[:len(data) // 4 * 4])
    return [values[i:i + 2] for i in range(0, len(values) - 1, 2)]


def run(cmd):
    print("$ " + " ".join(cmd))
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    print(r.stdout.rstrip())
    return r.returncode == 0


def main():
    parser = argparse.ArgumentParser()
    for option in ("--host", "--so", "--clap-check", "--module", "--generator", "--preset", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    source, reference = os.path.join(args.work, "in.wav"), os.path.join(args.work, "reference.wav")
    raw_in, out = os.path.join(args.work, "in.f32"), os.path.join(args.work, "out-linux.f32")
    plan = os.path.join(args.work, "plan.txt")
    if not run([sys.executable, args.generator, source, "--seconds", "2"]):
        return 1
    audio = wavfile.read(source)
    write_f32(raw_in, audio.frames)
    lines = plan_lines(args.preset, len(audio.frames))
    with open(plan, "w") as f:
        f.write("\n".join(lines) + "\n")
    options = [word for line in lines for word in line.split(" ", 1)]
    if not run([args.host, "render", args.so, source, reference, "--block", "1"] + options):
        return 1
    if not run([args.clap_check, args.module, "render", raw_in, out, "--plan", plan]):
        return 1
    want, got = wavfile.read(reference).frames, read_f32(out)
    if len(want) != len(got):
        print(f"FAIL: {len(got)} frames rendered, grizzlewick-host has {len(want)}")
        return 1
    worst, differing, first = wavfile.compare(got, want, len(want))
    changed = sum(1 for f in range(len(want)) if want[f] != audio.frames[f])
    print(f"{len(want)} frames, {len(lines) - 6} controller changes: {differing} samples differ "
          f"(first at frame {first}), max |difference| {worst}; {changed} frames differ from the input")
    if differing or changed < len(want) // 2:
        print("FAIL: the CLAP edition's render does not equal grizzlewick-host's" if differing
              else "FAIL: the render hardly differs from its input")
        return 1
    print("ok: every sample equals grizzlewick-host's render through the VST 2.4 module")
    return 0


if __name__ == "__main__":
    sys.exit(main())
