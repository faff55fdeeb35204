#!/usr/bin/python3
"""The editor as an LV2 UI in jalv (GTK 3; suil embeds our X11 window), on a JACK server of the
test's own (dummy driver). Run on an X server of its own (with_xvfb.sh, a screen big enough
for jalv's save dialog). Checks:
- our window inside jalv shows the editor pixel for pixel as the reference render;
- a real mouse drag (XTest, through xdotool) across the shaper area draws the table;
- a drag on the wet/dry slider reaches jalv as port writes;
- the state jalv then saves (File > Save) holds the drawn entries: it is the effect's own block,
  so the entries reached the effect; jalv's wet_dry port holds what the effect holds, and the
  other parameters are at their defaults;
- the window after the drag equals our offscreen render of that state.

    jalv_ui_check.py --bundle B --lilv-host lv2_lilv_host --editor-render grz_editor_render
                     --reference editor_default.png --work DIR
"""

import argparse
import base64
import os
import re
import signal
import struct
import subprocess
import sys
import time

import lv2tools

WIDTH, HEIGHT = 277, 340
SHAPER_LEFT, SHAPER_TOP = 70, 103  # the shaper area in the editor
WET_DRY_Y = 286  # the middle of the wet/dry slider's track
TABLE_WORD, WET_DRY_WORD = 8, 136
DEFAULT_PARAMETER_WORDS = {1: 0.5, 2: 0.5, 3: 0.5, 5: 1.0, 137: 0.0, 138: 0.0, 139: 0.5, 140: 0.5}


def wait_for(what, probe, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = probe()
        if result:
            return result
        time.sleep(0.1)
    raise RuntimeError(f"timed out waiting for {what}")


def editor_window():
    """Our editor's window: the innermost nameless 277 x 340 window."""
    status, tree = lv2tools.run(["xwininfo", "-root", "-tree"])
    found = None
    for line in tree.splitlines():
        m = re.match(r"\s*(0x[0-9a-f]+) \(has no name\): \(\)\s+(\d+)x(\d+)", line)
        if m and (int(m.group(2)), int(m.group(3))) == (WIDTH, HEIGHT):
            found = m.group(1)
    return found


def toplevel(name):
    status, out = lv2tools.run(["xdotool", "search", "--name", f"^{name}$"])
    return out.split()[0] if status == 0 and out.split() else None


def drag(x0, y0, points):
    """A real left-button drag through these window points, each step given time to arrive."""
    lv2tools.run(["xdotool", "mousemove", str(x0 + points[0][0]), str(y0 + points[0][1])])
    time.sleep(0.2)
    lv2tools.run(["xdotool", "mousedown", "1"])
    for x, y in points:
        lv2tools.run(["xdotool", "mousemove", str(x0 + x), str(y0 + y)])
        time.sleep(0.06)
    lv2tools.run(["xdotool", "mouseup", "1"])
    time.sleep(0.5)


def same_pixels(a, b, diff):
    status, out = lv2tools.run(["compare", "-metric", "AE", a, b, diff])
    return out.strip() == "0", out.strip()


def stop(process, name):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()  # a GTK dialog's loop may keep jalv from quitting
            process.wait()
    print(f"{name} stopped")


def saved_state(state_ttl):
    """The block and the wet/dry port value in a state jalv saved."""
    with open(state_ttl) as f:
        text = f.read()
    m = re.search(r'<urn:ostrolume:grizzlewick#state>\s+"""?([A-Za-z0-9+/=\s]+?)"""?\^\^xsd:base64Binary', text)
    port = re.search(r'lv2:symbol "wet_dry" ;\s*pset:value ([-0-9.eE]+)', text)
    if not m or not port:
        raise RuntimeError(f"{state_ttl} holds no block of ours or no wet_dry port value")
    return base64.b64decode("".join(m.group(1).split())), float(port.group(1))


def launch_jalv(arguments, env, log):
    """jalv.gtk3 with these arguments, and our editor's window inside it. A jalv that cannot
    reach the JACK server at once (seen on a loaded machine) ends at start; it is started
    again, up to three times."""
    for attempt in range(3):
        process = subprocess.Popen(["jalv.gtk3"] + arguments, env=env, stdout=open(log, "w"),
                                   stderr=subprocess.STDOUT)
        try:
            window = wait_for("the editor's window inside jalv",
                              lambda: process.poll() is not None or editor_window(), 60)
        except RuntimeError:
            stop(process, "jalv")
            raise
        if process.poll() is None:
            return process, window
        with open(log) as f:
            print(f"jalv ended at start (exit {process.returncode}): {f.read().strip()[-200:]}")
        time.sleep(1)
    raise RuntimeError("jalv ended at start three times")


def start_jack(env, work):
    """A JACK server of this test's own, on the dummy driver."""
    env["JACK_DEFAULT_SERVER"] = f"grz-jalv-{os.getpid()}"
    env["JACK_NO_AUDIO_RESERVATION"] = "1"
    return subprocess.Popen(["jackd", "--no-realtime", "-n", env["JACK_DEFAULT_SERVER"], "-d", "dummy",
                             "-r", "44100", "-p", "256"], env=env, stdout=open(os.path.join(work, "jackd.log"), "w"),
                            stderr=subprocess.STDOUT)


def check_reference(window, reference, work, problems):
    """The window, before anything is touched, equals the reference render of the default editor."""
    shot = os.path.join(work, "shot.png")

    def matches_reference():
        lv2tools.run(["import", "-window", window, shot])
        return same_pixels(shot, reference, os.path.join(work, "diff.png"))[0]
    try:
        wait_for("the window to show the reference render", matches_reference, 5)
        print("ok   the window equals the reference render of the default editor")
    except RuntimeError:
        problems.append(f"the window differs from {reference}: "
                        f"{same_pixels(shot, reference, os.path.join(work, 'diff.png'))[1]} pixels")


def draw_and_save(window, saved, work):
    """A drag across the shaper and one on the wet/dry slider, a picture of the window, then
    jalv's File > Save into `saved`; returns the drag's points, the picture and the state file."""
    status, geometry = lv2tools.run(["xdotool", "getwindowgeometry", "--shell", window])
    x0 = int(re.search(r"X=(-?\d+)", geometry).group(1))
    y0 = int(re.search(r"Y=(-?\d+)", geometry).group(1))
    # From column 10, row 97 up to column 120, row 17, in 22 steps, each given time to arrive.
    points = [(80 + 5 * s, 200 - round(80 * s / 22)) for s in range(23)]
    drag(x0, y0, points)
    print(f"dragged across the shaper area from {points[0]} to {points[-1]} (xdotool)")
    # The wet/dry slider, a parameter: jalv must receive it as a port write.
    drag(x0, y0, [(200, WET_DRY_Y), (160, WET_DRY_Y), (120, WET_DRY_Y)])
    print("dragged the wet/dry slider to the left")
    drawn = os.path.join(work, "drawn.png")
    lv2tools.run(["import", "-window", window, drawn])

    return points, drawn, save_state(saved)


def save_state(saved, title="Grizzlewick"):
    """jalv's File > Save (Ctrl+S) in its window of this title, into the folder `saved`: jalv
    asks the plug-in for its state and writes it there with its port values; returns the state
    file."""
    window = wait_for(f"jalv's window {title!r}", lambda: toplevel(title), 30)
    dialog = None
    # On a loaded machine a key pressed before jalv's window takes input is lost: press again
    # until the dialog shows.
    for attempt in range(6):
        lv2tools.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+s"])
        try:
            dialog = wait_for("jalv's save dialog", lambda: toplevel("Save State"), 5)
            break
        except RuntimeError:
            if attempt == 5:
                raise
    lv2tools.run(["xdotool", "windowfocus", "--sync", dialog])
    time.sleep(0.5)
    lv2tools.run(["xdotool", "type", "--delay", "20", saved])
    time.sleep(0.3)
    lv2tools.run(["xdotool", "key", "Return"])
    state_ttl = wait_for("jalv's saved state", lambda: os.path.isfile(os.path.join(saved, "state.ttl")) and
                         os.path.join(saved, "state.ttl"), 30)
    time.sleep(0.5)  # written whole
    print(f"jalv saved the state in {state_ttl}")
    return state_ttl


def check_saved_state(state_ttl, points, problems):
    """The block jalv saved holds the drawn entries, and the default parameters but wet/dry,
    which equals jalv's port value."""
    block, wet_dry_port = saved_state(state_ttl)
    if len(block) != 564:
        raise RuntimeError(f"the saved block has {len(block)} bytes")
    table = struct.unpack("<128i", block[TABLE_WORD * 4:(TABLE_WORD + 128) * 4])
    visited = {x - SHAPER_LEFT: y - SHAPER_TOP for x, y in points}
    changed = [i for i in range(128) if table[i] != 128 - i]
    for i in changed:
        if i not in visited:
            problems.append(f"entry {i} = {table[i]} changed off the drag")
        elif table[i] != visited[i]:
            problems.append(f"entry {i} = {table[i]}, drawn {visited[i]}")
    first, last = points[0], points[-1]
    for x, y in (first, last):
        if table[x - SHAPER_LEFT] != y - SHAPER_TOP:
            problems.append(f"the point at column {x - SHAPER_LEFT} was not recorded: {table[x - SHAPER_LEFT]}")
    if len(changed) < 10:
        problems.append(f"only {len(changed)} entries drawn")
    for word, value in DEFAULT_PARAMETER_WORDS.items():
        got = struct.unpack("<f", block[4 * word:4 * word + 4])[0]
        if got != value:
            problems.append(f"word {word} is {got}, not the default {value}")
    print(f"the state jalv saved holds {len(changed)} entries drawn along the drag")
    wet_dry = struct.unpack("<f", block[4 * WET_DRY_WORD:4 * WET_DRY_WORD + 4])[0]
    if not wet_dry_port < 0.9 or struct.pack("<f", wet_dry_port) != struct.pack("<f", wet_dry):
        problems.append(f"the slider's gesture: jalv's wet_dry port holds {wet_dry_port}, the effect {wet_dry}")
    else:
        print(f"ok   the slider's gesture reached jalv as port writes: wet_dry {wet_dry_port}, as the effect holds")


def check_against_render(args, env, state_ttl, drawn, work, problems):
    """The window after the drag, against our offscreen render of the state jalv saved."""
    preset, render = os.path.join(work, "saved.fxp"), os.path.join(work, "render.png")
    status, out = lv2tools.run([args.lilv_host, "preset", state_ttl, preset], env=env)
    status2, out2 = lv2tools.run([args.editor_render, render, preset])
    if status != 0 or status2 != 0:
        problems.append(f"no offscreen render of the saved state: {out} {out2}")
        return
    same, count = same_pixels(drawn, render, os.path.join(work, "drawn-diff.png"))
    if same:
        print("ok   the window after the drag equals the offscreen render of the saved state")
    else:
        problems.append(f"the window after the drag differs from the render of its state in {count} pixels")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bundle", "--lilv-host", "--editor-render", "--reference", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    lv2tools.need("jalv.gtk3", "jackd", "jack_wait", "xdotool", "xwininfo", "import", "compare")
    work = os.path.abspath(args.work)
    os.makedirs(os.path.join(work, "home"), exist_ok=True)
    saved = os.path.join(work, "saved")
    subprocess.run(["rm", "-rf", saved])
    env = lv2tools.lv2_env(work, args.bundle)
    env["HOME"] = os.path.join(work, "home")
    jackd = start_jack(env, work)
    jalv = None
    problems = []
    try:
        status, out = lv2tools.run(["jack_wait", "-w", "-t", "10", "-s", env["JACK_DEFAULT_SERVER"]], env=env, timeout=20)
        if status != 0:
            raise RuntimeError("the JACK server did not start: " + out)
        jalv, window = launch_jalv([lv2tools.PLUGIN_URI], env, os.path.join(work, "jalv.log"))
        print(f"jalv shows our window {window}")
        check_reference(window, args.reference, work, problems)
        points, drawn, state_ttl = draw_and_save(window, saved, work)
        check_saved_state(state_ttl, points, problems)
        check_against_render(args, env, state_ttl, drawn, work, problems)
    except RuntimeError as e:
        problems.append(str(e))
    finally:
        if jalv:
            stop(jalv, "jalv")
        stop(jackd, "jackd")
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        with open(os.path.join(work, "jalv.log")) as f:
            print("jalv's output:\n" + f.read())
    print("jalv: " + ("ok" if not problems else f"{len(problems)} problems"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
