#!/usr/bin/python3
"""Ardour 7 with the VST 3 bundle, headless.

    ardour_vst3_check.py scan --bundle Grizzlewick.vst3 --ardour-libs /usr/lib/ardour7 --work DIR
    ardour_vst3_check.py render --bundle Grizzlewick.vst3 --ardour-libs /usr/lib/ardour7 --work DIR
        --host grizzlewick-host --so Grizzlewick.so --generator make_demo_loop.py
        [--set INDEX=VALUE]... [--mono]

scan: Ardour's VST3 scanner indexes the bundle (class, vendor, buses) and a headless session
lists the nine parameters as Ardour shows them.

render: a headless session on the "None (Dummy)" backend with one stereo track (a mono one
with --mono) and the plug-in on it. Headless Ardour has no import, so the track records from the dummy inputs
and the recorded files are then overwritten with the input: 8192 frames of silence and one
second of the generated drum loop, padded with silence to the recorded length. Ardour ramps
every fader up from silence when a session starts, so only the frames after the leading
silence are compared; and its master bus turns a -0 into +0 (it adds each track to zero). --set values (Ardour's own values: steps for the switch and the
filter types, normalised values for the rest) are set from Lua after the session is loaded
again; the session then renders (simple export, 32-bit float), is saved, and renders once
more from the saved session (ardour-export). Both renders must equal grizzlewick-host's
render of the same input through the VST 2.4 module, Grizzlewick.so, in the state that
Ardour saved (its "Comp" chunk is the 564-byte block of the VST 2.4 module's chunk) and whose
values must be those set. On a mono track Ardour is to feed the one channel to both of the
plug-in's inputs, as grizzlewick-host does with a mono file: the renders are compared with
its render of the mono input.

Everything Ardour writes goes under --work: HOME, the XDG folders (the scanner's cache that
headless Ardour reads), the session. Exit status: 0 as expected, 1 not, 77 Ardour (or one of
its programs) is not installed.
"""

import argparse
import base64
import glob
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realhosts"))
import wavfile  # noqa: E402
from hostenv import own_home, report  # noqa: E402

SKIP = 77
RATE = 44100
PAD = 8192                      # frames of silence before the loop
RECORD_SECONDS = 2.2            # longer than PAD and the loop
CLASS_UID = "065E57F666BEB99590A4DD7A79F830F2"
BLOCK_BYTES = 564
STATE_VERSION = 0x3F866666      # 1.05, word 0 of the block
PARAMETERS = ["PreGain", "PrePan", "PostGain", "ShaperSw", "Wet Dry", "Pre FlTy", "Pre Cut", "PostFlTy", "Post Cut"]
STEPS = {3: 1, 5: 3, 7: 3}     # Ardour's values of these are steps
# The block's word for each parameter (the filter types come before the cutoffs).
STATE_WORD = {0: 1, 1: 2, 2: 3, 3: 5, 4: 136, 5: 137, 6: 139, 7: 138, 8: 140}
EXPORT_PRESET = "5c0e8f5e-7d6b-4d43-9a57-3f1f6c2e9b10"
FLOAT_FORMAT = "20b4ab09-6452-4cb3-bd66-b921cdbd2942"  # Ardour's "BWAV 32float Export"
UNIQUE_ID = b"QxTm"


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def run(cmd, env, timeout=180):
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        print(f"$ {' '.join(cmd)}\n(timed out after {timeout} s)")
        return None
    # Ardour's chatter about missing MP3 encoders and MIDI synths says nothing about us.
    lines = [l for l in r.stdout.splitlines() if "Falling back" not in l and "encoder is not available" not in l]
    print(f"$ {' '.join(cmd)}\n" + "\n".join(lines))
    return r


class Ardour:
    """Ardour's programs with a home of their own under `work`."""

    def __init__(self, libs, bundle, work):
        self.libs = libs
        self.scanner = os.path.join(libs, "ardour-vst3-scanner")
        version = os.path.basename(libs.rstrip("/")).replace("ardour", "")
        self.lua = shutil.which(f"ardour{version}-lua")
        self.export = shutil.which(f"ardour{version}-export")
        self.work = os.path.abspath(work)
        home = os.path.join(self.work, "home")
        self.env = own_home(home)
        # Installed as a user installs it: into ~/.vst3.
        os.makedirs(os.path.join(home, ".vst3"))
        self.bundle = os.path.join(home, ".vst3", os.path.basename(bundle.rstrip("/")))
        os.symlink(os.path.abspath(bundle), self.bundle)
        self.version = version

    def missing(self):
        for program in (self.scanner, self.lua, self.export):
            if not program or not os.access(program, os.X_OK):
                return program or f"ardour{self.version}-lua/-export"
        return None

    def scan(self):
        env = dict(self.env, LD_LIBRARY_PATH=self.libs)
        return run([self.scanner, "-f", "-v", self.bundle], env)

    def script(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w") as f:
            f.write(text)
        return run([self.lua, path], self.env)


def lua_header():
    return 'AudioEngine:set_backend("None (Dummy)", "", "")\n'


LUA_FIND_PLUGIN = """
local function grizzlewick()
  for r in Session:get_routes():iter() do
    local i = 0
    while true do
      local p = r:nth_processor(i)
      if p:isnil() then break end
      if not p:to_insert():isnil() and p:display_name():find("Grizzlewick") then return p end
      i = i + 1
    end
  end
  return nil
end
"""


def parameters_check(ardour):
    """A session with the plug-in on a track; Ardour's view of its parameters."""
    session = os.path.join(ardour.work, "params")
    r = ardour.script("params.lua", lua_header() + f"""
assert(create_session("{session}", "params", {RATE}))
local t = Session:new_audio_track(2, 2, nil, 1, "In", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local p = ARDOUR.LuaAPI.new_plugin(Session, "Grizzlewick", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "Ardour does not know the plug-in")
assert(t:add_processor_by_index(p, 0, nil, true) == 0)
local pi = p:to_insert():plugin(0)
print("parameter-count", pi:parameter_count())
for i = 0, pi:parameter_count() - 1 do
  local _, d = pi:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
  print(string.format("parameter|%d|%s|%g|%g|%g|%s|%s", i, pi:parameter_label(i), d[2].lower, d[2].upper,
        d[2].normal, tostring(d[2].toggled), tostring(d[2].integer_step)))
end
close_session()
""")
    failures = []
    if r is None or r.returncode != 0:
        return ["the parameter session failed"]
    seen = {}
    for line in r.stdout.splitlines():
        if line.startswith("parameter|"):
            _, i, label, lower, upper, normal, toggled, integer = line.split("|")
            seen[int(i)] = (label, float(lower), float(upper), float(normal), toggled, integer)
    if "parameter-count 9" not in r.stdout or len(seen) != 9:
        failures.append(f"Ardour lists {len(seen)} parameters, expected 9")
    defaults = [0.5, 0.5, 0.5, 1.0, 1.0, 0.0, 0.5, 0.0, 0.5]
    for i, name in enumerate(PARAMETERS):
        if i not in seen:
            continue
        label, lower, upper, normal, toggled, integer = seen[i]
        steps = STEPS.get(i, 0)
        want = (name, 0.0, float(steps if steps > 1 else 1), defaults[i] * (steps if steps > 1 else 1),
                "true" if steps == 1 else "false", "true" if steps > 1 else "false")
        if (label, lower, upper, normal, toggled, integer) != want:
            failures.append(f"parameter {i}: Ardour shows {seen[i]}, expected {want}")
    if not failures:
        print("Ardour lists the nine parameters with their names, ranges, defaults, the switch and the two lists")
    return failures


def scan_check(ardour):
    r = ardour.scan()
    failures = []
    if r is None or r.returncode != 0:
        failures.append("the scanner fails")
    elif "Found Plugin: Grizzlewick" not in r.stdout:
        failures.append("the scanner reports no plug-in Grizzlewick")
    caches = glob.glob(os.path.join(ardour.env["XDG_CACHE_HOME"], "ardour*", "vst", "*.v3i"))
    if len(caches) != 1:
        failures.append(f"expected one cache file, found {len(caches)}")
    else:
        import xml.etree.ElementTree as ET
        root = ET.parse(caches[0]).getroot()
        infos = root.findall("VST3Info")
        expected = {"uid": CLASS_UID, "name": "Grizzlewick", "vendor": "Ostrolume", "category": "Fx",
                    "version": "1.0.0", "n_inputs": "2", "n_outputs": "2", "n_aux_inputs": "0",
                    "n_aux_outputs": "0", "n_midi_inputs": "0", "n_midi_outputs": "0"}
        if root.tag != "VST3Cache" or root.get("bundle") != ardour.bundle or \
                not root.get("module", "").endswith("Contents/x86_64-linux/Grizzlewick.so"):
            failures.append(f"the cache is not a VST3Cache of the bundle's Linux binary: {root.attrib}")
        if len(infos) != 1:
            failures.append(f"expected one class in the cache, found {len(infos)}")
        else:
            for key, want in expected.items():
                if infos[0].get(key) != want:
                    failures.append(f"{key} is {infos[0].get(key)!r}, expected {want!r}")
            print("cache: " + ", ".join(f"{k}={v}" for k, v in expected.items()))
    return failures


def state_block(session_file):
    """The component's state in the saved session: the 'Comp' chunk of the plug-in's preset."""
    import xml.etree.ElementTree as ET
    for proc in ET.parse(session_file).getroot().iter("Processor"):
        if proc.get("type") == "vst3" and proc.get("unique-id") == CLASS_UID:
            chunk = proc.find("vst3/chunk")
            data = base64.b64decode(chunk.text) if chunk is not None and chunk.text else b""
            at = data.find(struct.pack("<I", STATE_VERSION))
            return data[at:at + BLOCK_BYTES] if at >= 0 else b""
    return b""


def write_fxp(path, block):
    """An opaque program file of the VST 2.4 module holding `block`."""
    body = (b"FPCh" + struct.pack(">i", 1) + UNIQUE_ID + struct.pack(">ii", 1, 9) + b"ardour".ljust(28, b"\0") +
            struct.pack(">i", len(block)) + block)
    with open(path, "wb") as f:
        f.write(b"CcnK" + struct.pack(">i", len(body)) + body)


def compare(name, got, want):
    """Frames after the leading silence, bit for bit; the failure text or None. Ardour sums
    every track into the master bus, and +0 + -0 is +0: a -0 of the plug-in's arrives as +0,
    the one difference allowed (and counted)."""
    if got.encoding != "float32" or got.channels != 2:
        return f"{name}: not stereo 32-bit float"
    n = min(len(got.frames), len(want.frames))
    if n < PAD + RATE:
        return f"{name}: {len(got.frames)} frames, too short"
    differing, unsigned_zeros, biggest = 0, 0, 0.0
    for i in range(PAD, n):
        for a, b in zip(got.frames[i], want.frames[i]):
            if struct.pack("<f", a) == struct.pack("<f", b):
                continue
            if a == 0.0 and b == 0.0 and struct.pack("<f", a) == struct.pack("<f", 0.0):
                unsigned_zeros += 1
            else:
                differing += 1
                biggest = max(biggest, abs(a - b))
    print(f"{name}: {2 * (n - PAD)} samples compared (frames {PAD} to {n - 1}), {differing} differ, "
          f"max |difference| {biggest:g}; {unsigned_zeros} of the plug-in's -0 arrive as +0 through the master bus")
    return f"{name} differs from grizzlewick-host's render in {differing} samples" if differing else None


class Failed(Exception):
    """A step of the render check that leaves nothing to check after it."""


def record_session(ardour, session, with_plugin=True, channels=2):
    """A session with one track "In" of `channels` inputs and two outputs (through the plug-in
    unless with_plugin is false), recorded for a few seconds; its recorded files by channel
    letter, "L" and "R" (a mono track's one file is "L")."""
    insert = """
local p = ARDOUR.LuaAPI.new_plugin(Session, "Grizzlewick", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "Ardour does not know the plug-in")
assert(t:add_processor_by_index(p, 0, nil, true) == 0)""" if with_plugin else ""
    r = ardour.script("create.lua", lua_header() + f"""
assert(create_session("{session}", "session", {RATE}))
Session:cfg():set_use_region_fades(false)
local t = Session:new_audio_track({channels}, 2, nil, 1, "In", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front(){insert}
t:panner_shell():set_bypassed(true)
t:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep({int(RECORD_SECONDS * 1e6)})
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
Session:save_state("", false, false, false, false, false)
close_session()
""")
    audiofiles = os.path.join(session, "interchange", "session", "audiofiles")
    if channels == 1:
        recorded = {"L": glob.glob(os.path.join(audiofiles, "*.wav"))}
    else:
        recorded = {c: glob.glob(os.path.join(audiofiles, f"*%{c}.wav")) for c in "LR"}
    if r is None or r.returncode != 0 or any(len(files) != 1 for files in recorded.values()):
        raise Failed("the session was not made or recorded nothing")
    return {c: files[0] for c, files in recorded.items()}


def write_input(ardour, generator, recorded):
    """The input, written over what the track recorded; returns the same input as one file
    (stereo, or mono for a mono track: the loop's left channel)."""
    loop = os.path.join(ardour.work, "loop.wav")
    subprocess.run([sys.executable, generator, loop, "--seconds", "1", "--rate", str(RATE)], check=True,
                   stdout=subprocess.DEVNULL)
    frames = len(wavfile.read(recorded["L"]).frames)
    if frames < PAD + RATE:
        raise Failed(f"only {frames} frames recorded")
    silence = (0.0, 0.0)
    signal = ([silence] * PAD + wavfile.read(loop).frames + [silence] * frames)[:frames]
    for c, channel in (("L", 0), ("R", 1)):
        if c in recorded:
            wavfile.write_float(recorded[c], RATE, [(f[channel],) for f in signal])
    source = os.path.join(ardour.work, "in.wav")
    wavfile.write_float(source, RATE, signal if len(recorded) == 2 else [(f[0],) for f in signal])
    return source


def write_export_preset(ardour, live_dir):
    """Ardour's export preset for 32-bit float WAV files into live_dir."""
    preset_dir = os.path.join(ardour.env["XDG_CONFIG_HOME"], f"ardour{ardour.version}", "export")
    os.makedirs(preset_dir, exist_ok=True)
    with open(os.path.join(preset_dir, "grizzlewick-float.preset"), "w") as f:
        f.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="{EXPORT_PRESET}" name="32-bit float WAV">
  <ExportFormat id="{FLOAT_FORMAT}"/>
  <ExportFilename>
    <Folder relative="0" path="{live_dir}"/>
    <Field name="label" enabled="1" value="render"/>
    <Field name="session" enabled="0"/><Field name="snapshot" enabled="0"/><Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/><Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
""")


def lua_export(folder):
    """Lua that exports the session, start to end, with write_export_preset's preset into `folder`."""
    return f"""
local e = Session:simple_export()
assert(e:set_preset("{EXPORT_PRESET}"), "no export preset")
e:set_name("render")
e:set_folder("{folder}")
e:set_range(Session:current_start_sample(), Session:current_end_sample())
assert(e:run_export(), "the export failed")
"""


def render_live(ardour, session, sets):
    """The settings from Lua, a render of the live session, and the session saved."""
    live_dir = os.path.join(ardour.work, "live")
    write_export_preset(ardour, live_dir)
    settings = "\n".join(f"assert(ARDOUR.LuaAPI.set_processor_param(p, {i}, {v}))" for i, v in sets)
    r = ardour.script("render.lua", lua_header() + LUA_FIND_PLUGIN + f"""
assert(load_session("{session}", "session"))
local p = grizzlewick()
assert(p and p:active(), "the plug-in is not in the loaded session")
{settings}
ARDOUR.LuaAPI.usleep(200000)
{lua_export(live_dir)}
Session:save_state("", false, false, false, false, false)
close_session()
""")
    live = glob.glob(os.path.join(live_dir, "*.wav"))
    if r is None or r.returncode != 0 or len(live) != 1:
        raise Failed("the live session did not render")
    return live[0]


def render_saved(ardour, session):
    """The saved session, loaded once more by ardour-export."""
    reloaded = os.path.join(ardour.work, "reloaded.wav")
    r = run([ardour.export, "-b", "float", "-o", reloaded, session, "session"], ardour.env)
    if r is None or r.returncode != 0 or not os.path.exists(reloaded):
        raise Failed("ardour-export did not render the saved session")
    return reloaded


def saved_state(session, sets, failures):
    """The state Ardour saved: the values set, in the VST 2.4 module's block."""
    block = state_block(os.path.join(session, "session.ardour"))
    if len(block) != BLOCK_BYTES:
        raise Failed(f"no 564-byte state in the saved session ({len(block)} bytes)")
    for i, v in sets:
        want = f32(v / STEPS[i]) if STEPS.get(i, 1) > 1 else f32(v)
        got = struct.unpack_from("<f", block, 4 * STATE_WORD[i])[0]
        if got != want:
            failures.append(f"parameter {i} set to {v} from Lua holds {got}, expected {want}")
    print("saved state: " + ", ".join(f"{PARAMETERS[i]}={struct.unpack_from('<f', block, 4 * w)[0]:.7g}"
                                      for i, w in sorted(STATE_WORD.items())))
    return block


def compare_with_host(ardour, args, block, source, renders, failures):
    """grizzlewick-host renders the input with the saved state; each of Ardour's renders must equal it."""
    fxp = os.path.join(ardour.work, "state.fxp")
    write_fxp(fxp, block)
    reference = os.path.join(ardour.work, "reference.wav")
    r = run([args.host, "render", args.so, source, reference, "--state", fxp], ardour.env)
    if r is None or r.returncode != 0:
        failures.append("grizzlewick-host did not render")
        return
    want = wavfile.read(reference)
    given = [f * (2 // len(f)) for f in wavfile.read(source).frames]  # a mono input on both sides
    if want.channels != 2:
        failures.append(f"grizzlewick-host's render has {want.channels} channels, not 2")
    elif want.frames[PAD:] == given[PAD:]:
        failures.append("the reference render equals its input: nothing was processed")
    for name, path in renders:
        text = compare(name, wavfile.read(path), want)
        if text:
            failures.append(text)


def render_check(ardour, args):
    r = ardour.scan()
    if r is None or r.returncode != 0:
        return ["the scanner fails"]
    sets = []
    for s in args.set:
        index, value = s.split("=")
        sets.append((int(index), float(value)))
    session = os.path.join(ardour.work, "session")
    failures = []
    try:
        source = write_input(ardour, args.generator, record_session(ardour, session, channels=1 if args.mono else 2))
        live = render_live(ardour, session, sets)
        reloaded = render_saved(ardour, session)
        block = saved_state(session, sets, failures)
    except Failed as e:
        return failures + [str(e)]
    compare_with_host(ardour, args, block, source,
                      (("live render", live), ("render of the saved session", reloaded)), failures)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["scan", "render"])
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--ardour-libs", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--host")
    parser.add_argument("--so")
    parser.add_argument("--generator")
    parser.add_argument("--set", action="append", default=[])
    parser.add_argument("--mono", action="store_true")
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    ardour = Ardour(args.ardour_libs, args.bundle, args.work)
    missing = ardour.missing()
    if missing:
        print(f"SKIP: {missing} is not installed")
        return SKIP
    if args.mode == "scan":
        failures = scan_check(ardour)
        if not failures:
            failures = parameters_check(ardour)
    else:
        failures = render_check(ardour, args)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
