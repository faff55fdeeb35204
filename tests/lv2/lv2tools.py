"""What the LV2 checks share: the search path that holds only our bundle (and the LV2
specifications, so that lilv knows the classes), running programs, lv2info's port listing and
comparing two renders sample by sample."""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realhosts"))
import wavfile  # noqa: E402

PLUGIN_URI = "urn:ostrolume:grizzlewick"
SKIP = 77


def need(*programs):
    """Exit 77 (ctest's skip) with a reason when a program is not installed."""
    for program in programs:
        if not shutil.which(program):
            print(f"SKIP: {program} is not installed")
            sys.exit(SKIP)


def lv2_env(work, bundle):
    """An environment whose LV2_PATH finds our bundle (through a folder holding only a link to
    it) and the installed specifications."""
    folder = os.path.join(work, "lv2path")
    os.makedirs(folder, exist_ok=True)
    link = os.path.join(folder, os.path.basename(bundle.rstrip("/")))
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(bundle), link)
    env = dict(os.environ)
    env["LV2_PATH"] = folder + os.pathsep + "/usr/lib/lv2"
    return env


def run(cmd, env=None, timeout=120, cwd=None):
    """Runs a command; returns (exit status, its output). A timeout counts as status None."""
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                           timeout=timeout, cwd=cwd)
    except subprocess.TimeoutExpired as e:
        return None, (e.output or b"").decode(errors="replace") if isinstance(e.output, bytes) else (e.output or "")
    return r.returncode, r.stdout


def lv2info_ports(output):
    """lv2info's port sections as dicts: index, types, symbol, name, minimum, maximum, default,
    properties and scale points {value text: label}."""
    ports, port, in_points = [], None, False
    for raw in output.splitlines():
        line = raw.strip()
        if line.startswith("Port ") and line.endswith(":"):
            port = {"index": int(line[5:-1]), "types": set(), "points": {}, "properties": set()}
            ports.append(port)
            in_points = False
            continue
        if port is None or not line:
            continue
        key, _, value = line.partition(":")
        value = value.strip()
        if key == "Type":
            port["types"].add(value.rsplit("#", 1)[-1])
            in_points = False
        elif key == "Scale Points":
            in_points = True
        elif in_points and " = " in line:
            number, _, label = line.partition(" = ")
            port["points"][number] = label.strip('"')
        elif key in ("Symbol", "Name", "Minimum", "Maximum", "Default"):
            port[key.lower()] = value
            in_points = False
        elif key == "Properties":
            port["properties"].add(value.rsplit("#", 1)[-1])
            in_points = False
        elif line.startswith("http") and not in_points:
            port["types"].add(line.rsplit("#", 1)[-1])
    return ports


def compare_renders(got_path, want_path, what):
    """Every sample of two float renders; prints the count, the largest |difference| and the first
    difference. True if they are the same bits."""
    got, want = wavfile.read(got_path), wavfile.read(want_path)
    if got.encoding != "float32" or want.encoding != "float32":
        print(f"FAIL {what}: not both 32-bit float files")
        return False
    if len(got.frames) != len(want.frames) or got.channels != want.channels:
        print(f"FAIL {what}: {len(got.frames)} x {got.channels} against {len(want.frames)} x {want.channels} samples")
        return False
    frames = len(got.frames)
    worst, differing, first = wavfile.compare(got.frames, want.frames, frames)
    line = f"{what}: {frames * got.channels} samples compared, max |difference| {worst:.9g}"
    if first is None:
        print(f"ok   {line}, bit-identical")
        return True
    c = next(c for c in range(got.channels) if got.frames[first][c] != want.frames[first][c])
    print(f"FAIL {line}, {differing} differ; first at frame {first} channel {c}: "
          f"{got.frames[first][c]!r} against {want.frames[first][c]!r}")
    return False
