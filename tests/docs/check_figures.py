#!/usr/bin/python3
"""Every figure of the manual that the plug-in can measure is measured on the built module and
compared: the controls' texts and defaults, the gains behind the readings, the cut-off texts of
the presets, the MIDI controllers, the presets' levels, the shaper's steps, the cutoffs at other
sample rates, the aliasing, the latency, the version, the C library and X11 library the Linux
binaries need (no newer C library than the manual says) and the web address the editor shows;
and the table of the formats against the other editions: their latency, their texts (those of
the VST 2.4 module) and their MIDI controllers, and the LV2 bundle's ports.
    check_figures.py ROOT MODULE MANUAL_PROBE GRIZZLEWICK_HOST [MANUAL.md]
        [--facts FORMAT CHECKER TARGET]... [--lv2 BUNDLE]... [--aarch64]
The tables are found by their headings, wherever they stand in the manual; a table that is
missing fails. MANUAL_PROBE answers questions about the module (tests/docs/manual_probe.cpp);
the levels come from GRIZZLEWICK_HOST's curve command. Each --facts edition (FORMAT "VST 3" or
"CLAP", a column of the formats table) is what `CHECKER TARGET facts` prints (the VST 3 and CLAP
test hosts), run under qemu-aarch64 for an aarch64 CHECKER; --lv2 names a built LV2 bundle;
--aarch64 says the aarch64 editions are built, so their binaries must be among those whose C
library is checked."""

import argparse
import csv
import io
import math
import os
import re
import struct
import subprocess
import sys

SILENCE_DB = -100.0   # a "silence" cell: the measured level lies below this
DB_TOLERANCE = 0.051  # a figure given to 0.1 dB: half a step, and a hair for the measurement

problems = []


def fail(what):
    problems.append(what)


def plain(cell):
    """A cell as the measurement speaks: ASCII minus, no code marks, no padding."""
    return cell.replace("\u2212", "-").replace("`", "").strip()


def tables(text):
    """Every Markdown table: (header cells, rows of cells), headers as plain text."""
    found, current = [], None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("|"):
            cells = [plain(c) for c in line.strip().strip("|").split("|")]
            if current is None:
                current = (cells, [])
                found.append(current)
            elif not all(re.fullmatch(r":?-+:?", c) for c in cells):
                current[1].append(cells)
        else:
            current = None
    return found


def table(all_tables, *header_start):
    """The table whose header begins with these cells."""
    for header, rows in all_tables:
        if tuple(header[: len(header_start)]) == header_start:
            return header, rows
    fail(f"the manual has no table headed {' | '.join(header_start)}")
    return None, []


def float32_from(x):
    """The smallest single-precision value at or above x: what a host sends for a reading."""
    v = struct.unpack("<f", struct.pack("<f", x))[0]
    if v < x:
        bits = struct.unpack("<I", struct.pack("<f", v))[0]
        v = struct.unpack("<f", struct.pack("<I", bits + 1 if v >= 0 else bits - 1))[0]
    return v


def number_in(text):
    m = re.search(r"[-+]?\d+(\.\d+)?", text)
    return float(m.group(0)) if m else None


class Probe:
    """The module's answers, one question a line (tests/docs/manual_probe.cpp)."""

    def __init__(self, program, module):
        self.program, self.module = program, module

    def ask(self, questions):
        run = subprocess.run([self.program, self.module], input="".join(q + "\n" for q in questions),
                             capture_output=True, text=True)
        answers = run.stdout.splitlines()
        if run.returncode != 0 or len(answers) != len(questions):
            for q, a in zip(questions, answers):
                if a.startswith("error:"):
                    fail(f"probe: {q}: {a}")
            fail(f"the probe answered {len(answers)} of {len(questions)} questions ({run.stderr.strip()})")
            return [""] * len(questions)
        return answers


def db_matches(cell, measured, tolerance=DB_TOLERANCE):
    """A cell "silence", "never" or "x.x dB/dBFS" against a level in dB ("-inf" for silence)."""
    level = -math.inf if measured in ("-inf", "") else float(measured)
    if cell.startswith("silence"):
        return level < SILENCE_DB
    stated = number_in(cell)
    return stated is not None and abs(stated - level) <= tolerance


# ---------------------------------------------------------------- texts, gains, controllers

def parameter_indices(probe, count=9):
    names = [a.split("\t")[0] for a in probe.ask([f"display {i}" for i in range(count)])]
    return {name: i for i, name in enumerate(names)}


def check_controls(all_tables, probe, index_of):
    _, rows = table(all_tables, "#", "control", "host name", "host shows", "default")
    for row in rows:
        name, shows, default = row[2], row[3], row[4]
        if name == "none":
            continue
        if name not in index_of:
            fail(f"control {row[0]}: the module has no parameter {name!r}")
            continue
        i = index_of[name]
        span = re.fullmatch(r"(-?\d+) … (-?\d+)\s*(.*)", shows)
        if span:
            values = [(0.0, span.group(1)), (1.0, span.group(2))]
            unit = span.group(3)
        else:
            words = [w.strip() for w in shows.split(",")]
            values = [(k / (len(words) - 1), w) for k, w in enumerate(words)]
            unit = None
        answers = probe.ask([f"display {i}={v!r} {i}" for v, _ in values] + [f"display {i}"])
        for (v, text), answer in zip(values, answers):
            _, label, display = (answer.split("\t") + ["", ""])[:3]
            if display.strip() != text:
                fail(f"{name} at {v}: the manual says {text!r}, the host is shown {display.strip()!r}")
            if unit is not None and label.strip() != unit:
                fail(f"{name}: the manual's unit is {unit!r}, the module's label {label.strip()!r}")
        shown_default = (answers[-1].split("\t") + ["", ""])[2].strip()
        if shown_default != default:
            fail(f"{name}: the manual's default is {default!r}, a new instance shows {shown_default!r}")


def check_gains(all_tables, probe, index_of):
    header, rows = table(all_tables, "reading", "pre gain", "post gain", "pan, left channel", "pan, right channel")
    pre, pan, post, shaper = (index_of[n] for n in ("PreGain", "PrePan", "PostGain", "ShaperSw"))
    if not rows:
        return
    questions = []
    for row in rows:
        v = float32_from((float(row[0]) + 50.0) / 100.0)
        questions += [
            f"display {pre}={v!r} {pre}",
            # Each gain alone: the others at unity (pre gain 0 with the pan hard left is 1.0).
            f"gain {shaper}=0 {pan}=0 {post}=1 {pre}={v!r}",
            f"gain {shaper}=0 {pan}=0 {pre}=0.5 {post}={v!r}",
            f"gain {shaper}=0 {pre}=0.5 {post}=1 {pan}={v!r}",
        ]
    answers = probe.ask(questions)
    for k, row in enumerate(rows):
        reading, pre_gain, post_gain, pan_gain = answers[4 * k: 4 * k + 4]
        if (reading.split("\t") + ["", "", ""])[2].strip() != row[0]:
            fail(f"reading {row[0]}: the value {float32_from((float(row[0]) + 50) / 100)} reads {reading!r}")
        measured = [pre_gain.split("\t")[0], post_gain.split("\t")[0]] + (pan_gain.split("\t") + [""])[:2]
        for column, cell, level in zip(header[1:], row[1:], measured):
            if not db_matches(cell, level):
                fail(f"reading {row[0]}, {column}: the manual says {cell}, measured {level} dB")


def preset_words(path):
    """The normalised parameter values of a factory preset, by parameter index."""
    with open(path, "rb") as f:
        data = f.read()
    chunk = data[60:60 + 564]
    words = struct.unpack("<141f", chunk[:141 * 4])
    return {0: words[1], 1: words[2], 2: words[3], 3: words[5], 4: words[136], 5: words[137],
            6: words[139], 7: words[138], 8: words[140]}


def preset_file(root, name):
    return os.path.join(root, "presets", name.lower().replace(" ", "-") + ".fxp")


def check_readings_below(text, probe, index_of):
    """"Cut off … to the whole reading below it": halfway between two readings of a gain or the
    pan, negative or positive, the lower one is shown."""
    if not re.search(r"cut\s+off,\s+not\s+rounded,\s+to\s+the\s+whole\s+reading\s+below\s+it\b", text):
        fail("the manual no longer says how a reading is cut off; say it and check it here")
        return
    indices = [index_of[n] for n in ("PreGain", "PrePan", "PostGain")]
    halves = [(i, n) for i in indices for n in range(-50, 50)]
    answers = probe.ask([f"display {i}={(n + 50.5) / 100!r} {i}" for i, n in halves])
    for (i, n), answer in zip(halves, answers):
        shown = (answer.split("\t") + ["", "", ""])[2].strip()
        if shown != str(n):
            fail(f"parameter {i} at the reading {n + 0.5}: shows {shown!r}, not the reading below, {n}")


def check_cut_off_texts(all_tables, probe, index_of, root):
    _, rows = table(all_tables, "preset", "host name", "set to", "host shows")
    pre, pan, post, shaper = (index_of[n] for n in ("PreGain", "PrePan", "PostGain", "ShaperSw"))
    for row in rows:
        preset, name, set_to, shown = row[:4]
        path = preset_file(root, preset)
        if not os.path.exists(path) or name not in index_of:
            fail(f"cut-off texts: no preset {preset!r} or parameter {name!r}")
            continue
        i = index_of[name]
        v = preset_words(path)[i]
        answer, gain = probe.ask([f"display {path} {i}", f"gain {shaper}=0 {pan}=0 {post}=1 {pre}={v!r}"])
        display = (answer.split("\t") + ["", "", ""])[2].strip()
        if display != shown:
            fail(f"{preset}'s {name}: the manual says the host shows {shown!r}, it shows {display!r}")
        # What the preset holds, in each of the manual's words for it: a reading, a gain (the
        # pre gain alone, measured), a percentage, a frequency (the cutoff's mapping).
        exact = [(r"reading (-?[\d.]+)", 100.0 * v - 50.0, 0.005),
                 (r"([-+]?[\d.]+) dB", float(gain.split("\t")[0] or "nan"), DB_TOLERANCE),
                 (r"([\d.]+) %", 100.0 * v, 0.5),
                 (r"([\d.]+) Hz", 21.533201 * (14700.0 / 21.533201) ** v, 0.051)]
        for pattern, value, tolerance in exact:
            m = re.search(pattern, set_to)
            if m and not abs(float(m.group(1)) - value) <= tolerance:
                fail(f"{preset}'s {name}: the manual says {set_to!r}, the preset holds {value:.2f}")


def check_midi(all_tables, probe):
    header, rows = table(all_tables, "controller", "moves", "host name")
    values = [int(number_in(h)) for h in header[3:]]
    for row in rows:
        controller = int(number_in(row[0]))
        answers = probe.ask([f"cc {controller} {v}" for v in values])
        for v, cell, answer in zip(values, row[3:], answers):
            fields = answer.split("\t")
            if len(fields) != 4 or fields[1] != row[2] or fields[3].strip() != cell:
                fail(f"CC {controller} value {v}: the manual says {row[2]} shows {cell!r}, the module: {answer!r}")


# ---------------------------------------------------------------- levels

class Curves:
    """Transfer curves measured by grizzlewick-host, input dB -> left output (linear)."""

    def __init__(self, host, module):
        self.host, self.module = host, module

    def measure(self, args):
        run = subprocess.run([self.host, "curve", self.module] + args, capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"curve {' '.join(args)}: {run.stderr.strip()}")
            return []
        return [(float(r["input_dbfs"]), abs(float(r["out1_linear"]))) for r in csv.DictReader(io.StringIO(run.stdout))]

    def held(self, args, step=0.01):
        """Held levels from -60 to 0 dBFS, `step` dB apart: exact for a stage without memory."""
        return self.measure(args + ["--from", "-60", "--to", "0", "--points", str(round(60 / step) + 1),
                                    "--settle", "0"]), step

    def tone(self, args, freq, step=0.05):
        return self.measure(args + ["--method", "sine", "--freq", str(freq), "--from", "-60", "--to", "0",
                                    "--points", str(round(60 / step) + 1)]), step


def db(linear):
    return 20.0 * math.log10(linear) if linear > 0 else -math.inf


def first_reaching(curve, level):
    """The lowest input level whose output reaches `level` (linear), or None."""
    return next((i for i, o in curve if o >= level), None)


def check_presets(all_tables, curves, root):
    header, rows = table(all_tables, "preset", "silent below", "loudest output", "reached from", "output at 0 dBFS")
    for row in rows:
        path = preset_file(root, row[0])
        if not os.path.exists(path):
            fail(f"presets in figures: no preset file for {row[0]!r}")
            continue
        words = preset_words(path)
        filtered = words[5] >= 1 / 6 or words[7] >= 1 / 6
        # A band-pass blocks a held level: filtered presets are measured with a tone at the
        # pre-filter's cutoff, as their pictures are.
        if filtered:
            freq = round(21.533201 * (14700.0 / 21.533201) ** words[6], -2)
            curve, step = curves.tone(["--state", path], freq)
        else:
            curve, step = curves.held(["--state", path])
        if not curve:
            continue
        tolerance = DB_TOLERANCE + step
        loudest = max(o for _, o in curve)
        onset = first_reaching(curve, 1e-12)
        measured = {
            "silent below": "never" if onset == curve[0][0] else onset,
            "loudest output": db(loudest),
            "reached from": first_reaching(curve, loudest * (1 - 1e-6)),
            "output at 0 dBFS": db(curve[-1][1]),
        }
        for column, cell in zip(header[1:], row[1:]):
            value = measured[column]
            ok = cell == value if value == "never" else (number_in(cell) is not None and
                                                         abs(number_in(cell) - value) <= tolerance)
            if not ok:
                fail(f"{row[0]}, {column}: the manual says {cell}, measured {value}")


def check_shaper_steps(all_tables, curves, index_of):
    header, rows = table(all_tables, "on the curve", "level reaching the shaper")
    # The pan hard left leaves the left channel at unity gain; the default post gain halves the
    # step's level k / 128.
    unity, _ = curves.held(["--set", f"{index_of['PrePan']}=0"])
    default, _ = curves.held([])
    for row in rows:
        k = int(re.search(r"step (\d+)", row[0]).group(1))
        for column, cell, curve in zip(header[1:], row[1:], (unity, default)):
            onset = first_reaching(curve, k / 256 * (1 - 1e-6))
            if onset is None or abs(number_in(cell) - onset) > DB_TOLERANCE + 0.01:
                fail(f"{row[0]}, {column}: the manual says {cell}, measured {onset}")


# ---------------------------------------------------------------- sample rates, aliasing, latency

def band_pass_centre(probe, index_of, cutoff, rate):
    """The frequency where the pre-filter's band-pass passes most, 1/96 octave apart and
    interpolated between."""
    pre_type, pre_cut, shaper = index_of["Pre FlTy"], index_of["Pre Cut"], index_of["ShaperSw"]
    base = 250.0
    freqs = [base * 2 ** (k / 96) for k in range(96 * 4)]
    freqs = [f for f in freqs if f < rate / 2]
    answers = probe.ask([f"tone {shaper}=0 {pre_type}={2 / 3!r} {pre_cut}={cutoff!r} {rate} {f!r} 0.01 {f!r}"
                         for f in freqs])
    gains = [float(a) if a not in ("", "-inf") else -math.inf for a in answers]
    i = max(range(1, len(gains) - 1), key=lambda k: gains[k])
    a, b, c = gains[i - 1: i + 2]
    shift = 0.5 * (a - c) / (a - 2 * b + c)
    return base * 2 ** ((i + shift) / 96)


def check_sample_rates(all_tables, probe, index_of):
    header, rows = table(all_tables, "sample rate")
    if header is None:
        return
    shown = re.search(r"shown as (\d+)", header[1])
    cutoff = 0.5
    display = (probe.ask([f"display {index_of['Pre Cut']}={cutoff!r} {index_of['Pre Cut']}"])[0].split("\t") + [""] * 3)[2]
    if not shown or display.strip() != shown.group(1):
        fail(f"sample rates: the manual's header {header[1]!r}, the cutoff {cutoff} shows {display.strip()!r}")
    for row in rows:
        rate = float(number_in(row[0])) * 1000.0
        centre = band_pass_centre(probe, index_of, cutoff, rate)
        stated = number_in(row[1])
        if stated is None or abs(stated - centre) > 0.005 * centre:
            fail(f"at {row[0]} the manual says the band-pass centres on {row[1]}, measured {centre:.1f} Hz")


def check_aliasing(all_tables, probe, root):
    _, rows = table(all_tables, "a 0 dBFS sine of", "through", "comes out with a tone at", "level")
    for row in rows:
        freq, at = number_in(row[0]) * 1000.0, number_in(row[2]) * 1000.0
        path = preset_file(root, row[1])
        answer = probe.ask([f"tone {path} 44100 {freq!r} 1.0 {at!r}"])[0]
        if not db_matches(row[3], answer):
            fail(f"{row[1]}, {row[0]} sine, tone at {row[2]}: the manual says {row[3]}, measured {answer} dBFS")


def check_latency_and_version(text, all_tables, probe):
    _, rows = table(all_tables, "what", "figure")
    latency, vendor = probe.ask(["latency", "version"])
    for row in rows:
        if row[0] == "latency" and number_in(row[1]) != float(latency or "nan"):
            fail(f"the manual gives a latency of {row[1]}, the module reports {latency} samples")
    v = int(vendor or 0)
    version = f"{v // 1000}.{v // 100 % 10}.{v % 100}"
    stated = set(re.findall(r"(?:version |Grizzlewick[ -])(\d+\.\d+\.\d+)", text))
    if not stated:
        fail("the manual states no version")
    for s in stated - {version}:
        fail(f"the manual names version {s}, the module is {version}")
    if f"as {v}," not in text and f"as {v} " not in text:
        fail(f"the manual does not give the number hosts may show, {v}")


ELF_MACHINES = {0x3E: "x86-64", 0xB7: "aarch64"}


def elf_machine(path):
    """"x86-64" or "aarch64" for a 64-bit ELF file of that processor, else None."""
    try:
        with open(path, "rb") as f:
            head = f.read(20)
    except OSError:
        return None
    return ELF_MACHINES.get(struct.unpack("<H", head[18:20])[0]) if head[:4] == b"\x7fELF" else None


def linux_binaries(dist):
    """The shipped ELF binaries for 64-bit x86 and 64-bit ARM under DIST, by processor."""
    found = {}
    for folder, _, files in os.walk(dist):
        for name in files:
            path = os.path.join(folder, name)
            machine = elf_machine(path)
            if machine:
                found.setdefault(machine, []).append(path)
    return found


def check_linux_requirements(text, dist, aarch64):
    by_machine = linux_binaries(dist)
    for machine in ["x86-64"] + (["aarch64"] if aarch64 else []):
        if machine not in by_machine:
            fail(f"no {machine} Linux binaries in {dist} to check the manual's requirements against")
    binaries = sorted(p for paths in by_machine.values() for p in paths)
    if not binaries:
        return
    needed = set()
    for path in binaries:
        versions = subprocess.run(["readelf", "-V", "-W", path], capture_output=True, text=True).stdout
        needed |= {tuple(map(int, v.split("."))) for v in re.findall(r"Name: GLIBC_(\d+(?:\.\d+)+)", versions)}
        dynamic = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True).stdout
        if "[libX11.so.6]" not in dynamic:
            fail(f"the manual says the Linux modules need libX11.so.6; {os.path.relpath(path, dist)} does not")
    # The manual may promise an older system than the binaries could load on, never a newer.
    newest = max(needed) if needed else ()
    stated = re.search(r"glibc (\d+\.\d+) or later", text)
    if not stated or tuple(map(int, stated.group(1).split("."))) < newest:
        fail(f"the manual's C library: {stated.group(1) if stated else 'none'}; the Linux binaries need "
             f"{'.'.join(map(str, newest))}")


# ---------------------------------------------------------------- the other editions

class Edition:
    """What a host is shown by one edition: `CHECKER TARGET facts` (tests/clap, tests/vst3)."""

    def __init__(self, form, checker, target):
        self.form, self.target = form, target
        self.label = f"{form} ({elf_machine(checker) or 'this machine'}: {os.path.basename(target.rstrip('/'))})"
        command = ([] if elf_machine(checker) != "aarch64" else ["qemu-aarch64"]) + [checker, target, "facts"]
        run = subprocess.run(command, capture_output=True, text=True)
        self.facts = [line.split("\t") for line in run.stdout.splitlines()]
        if run.returncode != 0 or not self.facts:
            fail(f"{self.label}: {' '.join(command)} gives no facts ({run.stderr.strip() or run.stdout.strip()})")

    def of(self, kind):
        return [f[1:] for f in self.facts if f[0] == kind]

    def one(self, kind):
        values = self.of(kind)
        return values[0][0] if len(values) == 1 else None


def check_texts(edition, probe):
    """Every text the edition shows equals the VST 2.4 module's at the same normalised value."""
    texts = edition.of("text")
    if len({t[0] for t in texts}) != 9:
        fail(f"{edition.label}: texts for {len({t[0] for t in texts})} parameters, not 9")
    shown = probe.ask([f"display {i}={v} {i}" for i, v, _ in texts])
    differ = [(i, v, t, a) for (i, v, t), a in zip(texts, shown) if (a.split("\t") + ["", ""])[2] != t]
    for i, v, t, a in differ[:5]:
        fail(f"{edition.label}: parameter {i} at {v} shows {t!r}, the VST 2.4 module {(a.split(chr(9)) + ['', ''])[2]!r}")
    if len(differ) > 5:
        fail(f"{edition.label}: and {len(differ) - 5} more texts differ")


def check_controllers(edition, probe):
    """Every controller at 0, 64 and 127 moves what it moves in the VST 2.4 module, to the same
    text; the edition prints only the controllers that move something."""
    moved = {(c, v): f"{i}\t{name}\t{text}" for c, v, i, name, text in edition.of("cc")}
    keys = [(str(c), str(v)) for c in range(128) for v in (0, 64, 127)]
    for (c, v), answer in zip(keys, probe.ask([f"cc {c} {v}" for c, v in keys])):
        fields = answer.split("\t")
        want = "none" if answer == "none" else "\t".join([fields[0], fields[1], fields[-1]]) if len(fields) == 4 else answer
        got = moved.get((c, v), "none")
        if got != want:
            fail(f"{edition.label}: controller {c} at {v} moves {got!r}, in the VST 2.4 module {want!r}")


def check_formats(text, all_tables, probe, editions, lv2_bundles):
    """The table of the formats, column by column, against each edition: the values a host
    shows, the MIDI controllers; and every edition's latency is the manual's."""
    header, rows = table(all_tables, "", "VST 2.4", "VST 3", "CLAP", "LV2")
    if header is None:
        return
    cells = {row[0]: dict(zip(header[1:], row[1:])) for row in rows}
    shows, midi = cells.get("values a host shows"), next((v for k, v in cells.items() if k.startswith("MIDI")), None)
    if shows is None or midi is None:
        fail("the formats table has no row 'values a host shows' or 'MIDI controllers'")
        return
    _, latency_rows = table(all_tables, "what", "figure")
    latency = next((number_in(r[1]) for r in latency_rows if r[0] == "latency"), None)
    for edition in editions:
        if not edition.facts:
            continue
        if edition.one("latency") is None or float(edition.one("latency")) != latency:
            fail(f"{edition.label}: the manual gives a latency of {latency}, the edition reports {edition.one('latency')}")
        if shows.get(edition.form) != "the same texts":
            fail(f"the formats table's {edition.form} column says {shows.get(edition.form)!r} of its values: "
                 "only 'the same texts' (as the VST 2.4 module) is checked")
        else:
            check_texts(edition, probe)
        says_yes = midi.get(edition.form, "").startswith("yes")
        inputs = int(edition.one("midi-inputs") or 0)
        if says_yes != (inputs > 0):
            fail(f"{edition.label}: the manual says {midi.get(edition.form)!r} of MIDI, the edition has {inputs} MIDI inputs")
        if says_yes and inputs > 0:
            check_controllers(edition, probe)
        elif edition.of("cc"):
            fail(f"{edition.label}: the manual says no MIDI, yet controllers move parameters")
    for bundle in lv2_bundles:
        check_lv2_ports(text, bundle, shows.get("LV2", ""), midi.get("LV2", ""), latency)


def check_lv2_ports(text, bundle, shows, midi, latency):
    """The LV2 bundle's description as the manual has it: the control ports' symbols and names
    it lists, plain 0 … 1 controls without a unit, the switch and the filter types as named
    choices, no MIDI (no event port) and no latency port (a latency of 0 to its host)."""
    with open(os.path.join(bundle, "grizzlewick.ttl"), encoding="utf-8") as f:
        ttl = f.read()
    label = f"LV2 ({bundle})"
    controls = [p for p in re.split(r"\]\s*,\s*\[", ttl) if "lv2:ControlPort" in p]
    if len(controls) != 9:
        fail(f"{label}: {len(controls)} control ports, not 9")
    listed = re.search(r"An\s+LV2\s+host\s+shows\s+the\s+nine\s+controls\s+by\s+their\s+symbols\s+or\s+names\s+\((.*?)\),",
                       text, re.S)
    symbols = [re.search(r'lv2:symbol "([^"]+)"', p).group(1) for p in controls]
    names = dict(zip(symbols, (re.search(r'lv2:name "([^"]+)"', p).group(1) for p in controls)))
    if not listed or re.findall(r"`([a-z_]+)`", listed.group(1)) != symbols:
        fail(f"{label}: the manual lists the symbols {listed and re.findall(r'`([a-z_]+)`', listed.group(1))}, "
             f"the bundle's control ports are {symbols}")
    else:
        for symbol, name in re.findall(r'`([a-z_]+)` "([^"]+)"', listed.group(1)):
            if names.get(symbol) != name:
                fail(f"{label}: the manual names {symbol} {name!r}, the bundle {names.get(symbol)!r}")
    if shows.startswith("plain numbers 0 … 1 without unit"):
        for port in controls:
            symbol = re.search(r'lv2:symbol "([^"]+)"', port)
            if "lv2:minimum 0.0" not in port or "lv2:maximum 1.0" not in port or "units:" in port:
                fail(f"{label}: port {symbol and symbol.group(1)} is not a plain 0 … 1 without unit")
    else:
        fail(f"the formats table's LV2 column says {shows!r} of its values: not what is checked")
    if "named choices" in shows:
        named = {re.search(r'lv2:name "([^"]+)"', p).group(1) for p in controls if "lv2:scalePoint" in p}
        if named != {"ShaperSw", "Pre FlTy", "PostFlTy"}:
            fail(f"{label}: the ports with named choices are {sorted(named)}, not the switch and the filter types")
    if midi.startswith("no") == any(w in ttl for w in ("atom:AtomPort", "lv2:EventPort", "midi:MidiEvent")):
        fail(f"{label}: the manual says {midi!r} of MIDI; its description disagrees")
    if "reportsLatency" in ttl:
        fail(f"{label}: the bundle has a latency port; the manual gives every edition's latency as {latency}")
    elif latency != 0:
        fail(f"{label}: the manual gives a latency of {latency}; without a latency port the bundle's is 0")


def check_web_address(text, root):
    """The address at the bottom of the editor, as its image generator draws it."""
    with open(os.path.join(root, "resources", "make_images.py"), encoding="utf-8") as f:
        drawn = re.search(r'addr = "([^"]+)"', f.read())
    if not drawn or drawn.group(1) not in text:
        fail(f"the manual does not give the editor's address {drawn.group(1) if drawn else '(none found)'}")


def main(argv):
    parser = argparse.ArgumentParser(usage=__doc__)
    for name in ("root", "module", "probe", "host"):
        parser.add_argument(name)
    parser.add_argument("manual", nargs="?")
    parser.add_argument("--facts", nargs=3, action="append", default=[], metavar=("FORMAT", "CHECKER", "TARGET"))
    parser.add_argument("--lv2", action="append", default=[])
    parser.add_argument("--aarch64", action="store_true")
    args = parser.parse_args(argv[1:])
    root, module, probe_program, host = args.root, args.module, args.probe, args.host
    manual = args.manual or os.path.join(root, "docs", "manual.md")
    with open(manual, encoding="utf-8") as f:
        text = f.read()
    all_tables = tables(text)
    probe = Probe(probe_program, module)
    curves = Curves(host, module)
    index_of = parameter_indices(probe)
    check_controls(all_tables, probe, index_of)
    check_gains(all_tables, probe, index_of)
    check_cut_off_texts(all_tables, probe, index_of, root)
    check_readings_below(plain(text), probe, index_of)
    check_midi(all_tables, probe)
    check_presets(all_tables, curves, root)
    check_shaper_steps(all_tables, curves, index_of)
    check_sample_rates(all_tables, probe, index_of)
    check_aliasing(all_tables, probe, root)
    check_latency_and_version(plain(text), all_tables, probe)
    check_linux_requirements(text, os.path.dirname(os.path.abspath(module)), args.aarch64)
    check_formats(text, all_tables, probe, [Edition(*f) for f in args.facts], args.lv2)
    check_web_address(text, root)
    for p in problems:
        print("FAIL:", p)
    if not problems:
        print("the manual's figures match the module")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
