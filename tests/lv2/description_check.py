#!/usr/bin/python3
"""The bundle's description as LV2 tools read it: serdi parses every Turtle file, and lv2info
shows the plug-in (a waveshaper by Ostrolume with its X11 editor, a released version) with two
audio inputs, two audio outputs and the nine control inputs with their names, symbols,
defaults, ranges, and the choices and toggle hosts offer, and the six factory presets by their
labels.

    description_check.py --bundle DIST/grizzlewick.lv2 --work DIR
"""

import argparse
import glob
import os
import struct
import sys

import lv2tools

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "presets"))
import preset_forms  # noqa: E402
from hostenv import report  # noqa: E402  (lv2tools puts tests/realhosts on the path)

# The contract with hosts: symbol, name and default of each control port, in port order.
CONTROLS = [
    ("pre_gain", "PreGain", 0.5), ("pre_pan", "PrePan", 0.5), ("post_gain", "PostGain", 0.5),
    ("shaper_sw", "ShaperSw", 1.0), ("wet_dry", "Wet Dry", 1.0), ("pre_filter_type", "Pre FlTy", 0.0),
    ("pre_cutoff", "Pre Cut", 0.5), ("post_filter_type", "PostFlTy", 0.0), ("post_cutoff", "Post Cut", 0.5),
]
AUDIO = [("in_l", "InputPort"), ("in_r", "InputPort"), ("out_l", "OutputPort"), ("out_r", "OutputPort")]
FILTER_CHOICES = {0: "off", 1: "LOWPASS", 2: "BANDPASS", 3: "HIPASS"}  # by the response they select


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def check_turtle(bundle, problems):
    """serdi parses every file of the bundle; the version is a released one."""
    files = sorted(glob.glob(os.path.join(bundle, "*.ttl")) + glob.glob(os.path.join(bundle, "presets", "*.ttl")))
    if len(files) < 2:
        problems.append(f"expected the manifest and the description, found {files}")
    triples = ""
    for path in files:
        status, out = lv2tools.run(["serdi", "-q", "-i", "turtle", "-o", "ntriples", path])
        print(f"serdi {os.path.basename(path)}: " + ("parsed" if status == 0 else f"status {status}"))
        if status != 0:
            problems.append(f"serdi rejects {path}: {out.strip()}")
        triples += out
    minor = [int(t.split('"')[1]) for t in triples.splitlines() if "lv2core#minorVersion" in t]
    micro = [int(t.split('"')[1]) for t in triples.splitlines() if "lv2core#microVersion" in t]
    if len(minor) != 1 or len(micro) != 1 or minor[0] <= 0 or minor[0] % 2 or micro[0] % 2:
        problems.append(f"not a released version (even minor > 0, even micro): {minor}, {micro}")


def lv2info(bundle, work, problems):
    """lv2info's page of the plug-in, with its name, class, author, UI and binary."""
    env = lv2tools.lv2_env(work, bundle)
    status, info = lv2tools.run(["lv2info", lv2tools.PLUGIN_URI], env=env)
    if status != 0:
        print(info)
        problems.append(f"lv2info exits with {status}")
    for needle in ("Name:              Grizzlewick", "Class:             Waveshaper Plugin",
                   "Author:            Ostrolume", "urn:ostrolume:grizzlewick#ui", "ui#X11UI", "grizzlewick.so"):
        if needle not in info:
            problems.append(f"lv2info does not show '{needle}'")
    return info


def check_ports(info, problems):
    """The audio ports, then the nine controls with their ranges, defaults, toggles and choices."""
    ports = lv2tools.lv2info_ports(info)
    if len(ports) != len(AUDIO) + len(CONTROLS):
        problems.append(f"{len(ports)} ports, expected {len(AUDIO) + len(CONTROLS)}")
    for i, (symbol, flow) in enumerate(AUDIO):
        p = ports[i] if i < len(ports) else {}
        if p.get("symbol") != symbol or p.get("types") != {"AudioPort", flow}:
            problems.append(f"port {i}: {p}, expected audio {flow} {symbol}")
    for k, (symbol, name, default) in enumerate(CONTROLS):
        i = len(AUDIO) + k
        p = ports[i] if i < len(ports) else {}
        got = (p.get("symbol"), p.get("name"), p.get("types"), p.get("minimum"), p.get("maximum"), p.get("default"))
        want = (symbol, name, {"ControlPort", "InputPort"}, "0.000000", "1.000000", f"{default:f}")
        if got != want:
            problems.append(f"port {i}: {got}, expected {want}")
        points = {float(v): label for v, label in p.get("points", {}).items()}
        if symbol == "shaper_sw":
            if p.get("properties") != {"toggled"} or points != {0.0: "off", 1.0: "on"}:
                problems.append(f"{symbol}: not a toggle with off 0 and on 1: {p}")
        elif symbol.endswith("filter_type"):
            # Each choice is the value the editor's switch writes for that response.
            want_points = {f32(k / 3.0): label for k, label in FILTER_CHOICES.items()}
            got_points = {f32(v): label for v, label in points.items()}
            if p.get("properties") != {"enumeration"} or got_points != want_points:
                problems.append(f"{symbol}: choices {got_points}, expected {want_points}")
        elif points or p.get("properties"):
            problems.append(f"{symbol}: a plain range has no scale points or properties: {p}")
    print(f"lv2info: {len(ports)} ports, {sum('AudioPort' in p['types'] for p in ports)} audio, "
          f"{sum('ControlPort' in p['types'] for p in ports)} control")


def check_presets(info, problems):
    """lv2info's list of the plug-in's presets: the six labels, each once."""
    lines = info.splitlines()
    at = next((i for i, line in enumerate(lines) if line.strip() == "Presets:"), None)
    labels = []
    for line in lines[at + 1:] if at is not None else []:
        if not line.strip():
            break
        labels.append(line.strip())
    want = [p.name for p in preset_forms.presets()]
    if sorted(labels) != sorted(want):
        problems.append(f"lv2info lists the presets {labels}, expected {want}")
    else:
        print(f"lv2info lists the {len(labels)} presets: {', '.join(labels)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    lv2tools.need("serdi", "lv2info")
    os.makedirs(args.work, exist_ok=True)
    problems = []
    check_turtle(args.bundle, problems)
    info = lv2info(args.bundle, args.work, problems)
    check_ports(info, problems)
    check_presets(info, problems)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main())
