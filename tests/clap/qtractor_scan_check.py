#!/usr/bin/python3
"""Debian's Qtractor indexes the CLAP module with its scanner, a program without GUI or audio
engine that reads "CLAP:PATH" lines and answers one line per plug-in of the file:
CLAP|NAME|AUDIO_INS:AUDIO_OUTS|MIDI_INS:MIDI_OUTS|PARAM_INS:PARAM_OUTS|FLAGS|PATH|INDEX|0xNUMBER.
It must see Grizzlewick with 2:2 audio, one MIDI input, 9 parameters and its editor (GUI). The
trailing number differs from run to run for the same file, so it is not compared. A file that
is no CLAP module (the VST 2.4 module under a .clap name) gets no line at all.

    qtractor_scan_check.py --module Grizzlewick.clap --not-clap Grizzlewick.so --work DIR

Exit 77 (skipped) when Qtractor is not installed.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys


def scan(scanner, paths, work):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
    requests = "".join(f"CLAP:{p}\n" for p in paths)
    r = subprocess.run([scanner], input=requests, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       env=env, timeout=120)
    print(f"$ {scanner} <<< {requests!r}\n{r.stdout}{r.stderr}".rstrip())
    return [line for line in r.stdout.splitlines() if line.startswith("CLAP|")]


def main():
    parser = argparse.ArgumentParser()
    for option in ("--module", "--not-clap", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    scanners = sorted(glob.glob("/usr/lib/*/qtractor/qtractor_plugin_scan"))
    if not scanners:
        print("SKIP: qtractor is not installed (qtractor_plugin_scan)")
        return 77
    os.makedirs(args.work, exist_ok=True)
    module = os.path.abspath(args.module)
    failures = []

    lines = scan(scanners[-1], [module], args.work)
    fields = lines[0].split("|") if len(lines) == 1 else []
    if len(fields) != 9:
        failures.append(f"one answer of nine fields for the module, got {lines}")
    else:
        _, name, audio, midi, params, flags, path, index, number = fields
        expected = {"name": (name, "Grizzlewick"), "audio ins:outs": (audio, "2:2"), "MIDI ins:outs": (midi, "1:0"),
                    "parameter ins:outs": (params, "9:0"), "path": (path, module), "index": (index, "0")}
        failures += [f"{what} is {got!r}, not {want!r}" for what, (got, want) in expected.items() if got != want]
        if "GUI" not in flags.split(","):
            failures.append(f"no GUI among the flags {flags!r}")
        if not number.startswith("0x"):
            failures.append(f"the last field {number!r} is no hex number")

    impostor = os.path.join(args.work, "NotClap.clap")
    shutil.copyfile(args.not_clap, impostor)
    if scan(scanners[-1], [impostor], args.work):
        failures.append("the scanner answered for a file that is no CLAP module")

    for f in failures:
        print("FAIL: " + f)
    print("ok: Qtractor's scanner indexes Grizzlewick.clap" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
