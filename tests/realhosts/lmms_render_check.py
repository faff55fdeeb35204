#!/usr/bin/python3
"""LMMS renders a project whose effect chain holds the 32-bit Windows module (run by LMMS's
wine-based VST server); the rendered audio must equal grizzlewick-host's render of the same
input and state through the Linux module.

    lmms_render_check.py --dll Grizzlewick.dll --so Grizzlewick.so --host grizzlewick-host
        --generator make_demo_loop.py --templates DIR --work DIR [--preset FILE.fxp]
        [--wine-prefix-template PREFIX --clone-wine-prefix clone_wine_prefix.sh]

The input is one second (44100 frames at 44100 Hz, LMMS's own rate, so its sample track plays
it without resampling) of the generated drum loop. LMMS renders in blocks of 256 frames and
ends the sample's last partial block its own way, so the whole blocks are compared: the first
44032 frames. LMMS gets its own HOME and WINEPREFIX under --work (a clone of
--wine-prefix-template when given) and a writable copy of its configuration (it rewrites the
file on exit).

Exit status: 0 equal, 1 different or failed, 77 LMMS is not installed (the test is skipped).
"""

import argparse
import base64
import os
import shutil
import subprocess
import sys

import wavfile
from hostenv import report

SKIP = 77
RATE = 44100
BLOCK = 256
LMMS_TIMEOUT = 540  # seconds; the first run creates a wine prefix


def fail(text):
    print("FAIL: " + text)
    return 1


def run(cmd, env=None, cwd=None, timeout=None):
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env, cwd=cwd,
                           timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return r


def program_chunk(fxp):
    with open(fxp, "rb") as f:
        image = f.read()
    if image[0:4] != b"CcnK" or image[8:12] != b"FPCh":
        raise ValueError(f"{fxp}: not an opaque program file")
    size = int.from_bytes(image[56:60], "big")
    return image[60:60 + size]


def make_project(template, dll, wav, chunk, path):
    with open(template) as f:
        text = f.read()
    text = text.replace("@PLUGIN@", dll).replace("@INPUT_WAV@", wav)
    if chunk is None:
        text = text.replace(' chunk="@CHUNK_BASE64@"', "")
    else:
        text = text.replace("@CHUNK_BASE64@", base64.b64encode(chunk).decode("ascii"))
    if "@" in text:
        raise ValueError(f"{template}: a placeholder is left")
    with open(path, "w") as f:
        f.write(text)


def render_with_lmms(lmms, with_xvfb, work, project, out):
    env = dict(os.environ, HOME=os.path.join(work, "home"), WINEPREFIX=os.path.join(work, "wineprefix"),
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    os.makedirs(env["HOME"], exist_ok=True)
    cmd = ["sh", with_xvfb, lmms, "--allowroot", "-c", "lmmsrc.xml", "render", project, "-o", out,
           "-f", "wav", "-a", "-x", "1"]
    print("LMMS: " + " ".join(cmd))
    if os.path.exists(out):
        os.remove(out)
    r = run(cmd, env=env, cwd=work, timeout=LMMS_TIMEOUT)
    if r is None:
        print(f"LMMS did not finish within {LMMS_TIMEOUT} s")
        return None
    with open(os.path.join(work, "lmms.log"), "w") as f:
        f.write(r.stdout)
    if r.returncode != 0 or not os.path.exists(out):
        print(f"LMMS failed ({r.returncode}):\n{r.stdout[-3000:]}")
        return None
    return r.stdout


class Failed(Exception):
    """A step that leaves nothing to compare after it."""


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lmms", default="lmms")
    parser.add_argument("--with-xvfb", required=True, help="tests/support/with_xvfb.sh")
    parser.add_argument("--dll", required=True)
    parser.add_argument("--so", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--generator", required=True)
    parser.add_argument("--templates", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--preset")
    parser.add_argument("--wine-prefix-template")
    parser.add_argument("--clone-wine-prefix")
    parser.add_argument("--max-diff", type=float, default=0.0)
    return parser.parse_args()


def prepare(args, work, wav, chunk):
    """The input, the LMMS project around the DLL (with the preset's chunk, if any), LMMS's
    settings and, if asked, a wine prefix of the project's own; returns the project."""
    r = run([sys.executable, args.generator, wav, "--seconds", "1", "--rate", str(RATE)])
    if r is None or r.returncode != 0:
        raise Failed("the input generator failed")
    project = os.path.join(work, "project.mmp")
    make_project(os.path.join(args.templates, "sample-track-with-vst.mmp"), os.path.abspath(args.dll), wav, chunk,
                 project)
    shutil.copyfile(os.path.join(args.templates, "lmmsrc.xml"), os.path.join(work, "lmmsrc.xml"))
    if args.wine_prefix_template:
        r = run(["sh", args.clone_wine_prefix, args.wine_prefix_template, os.path.join(work, "wineprefix")])
        if r is None or r.returncode != 0:
            raise Failed("could not clone the wine prefix:\n" + (r.stdout if r else ""))
    return project


def problems_of(args, work, wav, lmms_out, host_out, chunk):
    """What is wrong with LMMS's render beside grizzlewick-host's, the input and (for a preset)
    the default state's render."""
    source, got, want = wavfile.read(wav), wavfile.read(lmms_out), wavfile.read(host_out)
    print(f"LMMS output: {got.rate} Hz, {got.channels} channels, {got.encoding}, {len(got.frames)} frames")
    if got.rate != RATE or got.channels != 2 or got.encoding != "float32":
        raise Failed("LMMS's output is not 44100 Hz stereo 32-bit float")
    frames = (len(source.frames) // BLOCK) * BLOCK
    if len(got.frames) < frames or len(want.frames) < frames:
        raise Failed(f"fewer than {frames} frames rendered")

    worst, differing, first = wavfile.compare(got.frames, want.frames, frames)
    print(f"compared {frames} frames ({frames // BLOCK} blocks of {BLOCK}): max |LMMS - host| = {worst:.9g}, "
          f"{differing} of {2 * frames} samples differ" + (f", first at frame {first}" if first is not None else ""))
    peak = max(abs(v) for fr in want.frames[:frames] for v in fr)
    dry, _, _ = wavfile.compare(got.frames, source.frames, frames)
    print(f"output peak {peak:.6g}; max |LMMS - input| = {dry:.6g}")
    problems = []
    if worst > args.max_diff:
        problems.append(f"LMMS's render differs from grizzlewick-host's by up to {worst:.9g}")
    if peak < 0.01:
        problems.append("the rendered output is nearly silent: nothing to compare")
    if dry == 0.0:
        problems.append("LMMS's output equals its input: the effect did not process")
    if chunk is not None:
        default_out = os.path.join(work, "host-default.wav")
        r = run([args.host, "render", args.so, wav, default_out, "--block", str(BLOCK)])
        if r is None or r.returncode != 0:
            raise Failed("grizzlewick-host render of the default state failed")
        from_default, _, _ = wavfile.compare(got.frames, wavfile.read(default_out).frames, frames)
        print(f"max |LMMS - default state| = {from_default:.6g}")
        if from_default == 0.0:
            problems.append("LMMS's output equals the default state's: the chunk was not applied")
    return problems


def main():
    args = parse_args()
    lmms = shutil.which(args.lmms)
    if lmms is None:
        print(f"SKIP: {args.lmms} is not installed")
        return SKIP
    if shutil.which("Xvfb") is None:
        return fail("Xvfb is not installed")

    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    wav = os.path.join(work, "in.wav")
    chunk = program_chunk(args.preset) if args.preset else None
    try:
        project = prepare(args, work, wav, chunk)
        lmms_out = os.path.join(work, "lmms.wav")
        log = render_with_lmms(lmms, args.with_xvfb, work, project, lmms_out)
        if log is None:
            return 1
        if "unique ID: QxTm" not in log:
            return fail("LMMS did not report the plug-in's unique id QxTm:\n" + log[-3000:])
        host_out = os.path.join(work, "host.wav")
        state = ["--state", args.preset] if args.preset else []
        r = run([args.host, "render", args.so, wav, host_out, "--block", str(BLOCK)] + state)
        if r is None or r.returncode != 0:
            return fail("grizzlewick-host render failed:\n" + (r.stdout if r else ""))
        problems = problems_of(args, work, wav, lmms_out, host_out, chunk)
    except Failed as e:
        return fail(str(e))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
