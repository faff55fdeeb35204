#!/usr/bin/python3
"""The factory presets in Ardour 7, headless (ardour7-lua), in the LV2 or the VST 3 edition.

    ardour_presets_check.py --format lv2|vst3 --lv2-bundle grizzlewick.lv2 --vst3-bundle Grizzlewick.vst3
        --vst3-presets DIST/presets/vst3 --ardour-libs /usr/lib/ardour7 --host grizzlewick-host
        --so Grizzlewick.so --fxp presets/ --generator make_demo_loop.py --work DIR

Installed as a user installs them (the LV2 bundle, presets inside, into ~/.lv2; the VST 3
bundle into ~/.vst3 and the preset files into ~/.vst3/presets), Ardour
1. lists exactly the six presets, by name, for the plug-in;
2. inserts the plug-in with each preset chosen by its name (ARDOUR.LuaAPI.new_plugin(Session,
   name, type, preset)) on a track of a session that holds one second of the generated drum
   loop, and exports it: every sample after the leading silence equals grizzlewick-host's
   render of the same input through Grizzlewick.so with presets/<preset>.fxp (the session's
   recording and comparison are those of tests/vst3/ardour_vst3_check.py);
3. loads damaged, foreign and empty preset files, put where a user's presets go, into an
   instance holding Band Filters: after each one the state Ardour saves is still Band
   Filters' block, and the export after all of them still sounds as Band Filters.

Everything Ardour writes goes under --work. Exit status: 0 as expected, 1 not, 77 Ardour (or
one of its programs) is not installed.
"""

import argparse
import base64
import glob
import os
import shutil
import struct
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "vst3"))
sys.path.insert(0, os.path.join(HERE, "..", "presets"))
import ardour_vst3_check as ardour_check  # noqa: E402
import preset_forms as forms  # noqa: E402
import wavfile  # noqa: E402
from hostenv import report  # noqa: E402

# The preset the bad files are loaded over: every parameter away from its default, so that a
# fall back to the defaults would show.
HELD = "Band Filters"


def lv2_bad_presets(home):
    """User presets of the LV2 edition that no host can apply, in a bundle of their own under
    ~/.lv2 as hosts save user presets; {label: what is wrong}."""
    block = forms.presets()[0].block
    foreign = bytes((i * 151 + 7) & 255 for i in range(forms.BLOCK_BYTES))
    chunk = '"{}"^^xsd:base64Binary'
    bad = {
        "Damaged Short Block": (chunk.format(base64.b64encode(block[:12]).decode()), "a block of 12 bytes"),
        "Damaged Cut Block": (chunk.format(base64.b64encode(block[:-4]).decode()), "a block one word short"),
        "Foreign Block": (chunk.format(base64.b64encode(foreign).decode()), "564 bytes of another kind"),
        "Foreign Type": ('"not a block"', "a text instead of a block"),
        "Empty File": (None, "an empty preset file"),
    }
    bundle = os.path.join(home, ".lv2", "grizzlewick-damaged.preset.lv2")
    os.makedirs(bundle)
    prefixes = ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n")
    manifest = prefixes
    for k, (label, (value, _)) in enumerate(bad.items()):
        uri, file = f"urn:grizzlewick-test:bad:{k}", f"bad{k}.ttl"
        manifest += (f"<{uri}> a pset:Preset ; lv2:appliesTo <{forms.PLUGIN_URI}> ; rdfs:label \"{label}\" ;"
                     f" rdfs:seeAlso <{file}> .\n")
        with open(os.path.join(bundle, file), "w") as f:
            if value is not None:
                f.write(prefixes + f"<{uri}> a pset:Preset ; lv2:appliesTo <{forms.PLUGIN_URI}> ; rdfs:label \"{label}\" ;"
                        f" state:state [ <{forms.STATE_URI}> {value} ] .\n")
    with open(os.path.join(bundle, "manifest.ttl"), "w") as f:
        f.write(manifest)
    return {label: why for label, (_, why) in bad.items()}


def vst3_bad_presets(folder):
    """VST 3 preset files no host can apply, beside the factory ones; {name: what is wrong}."""
    good = forms.vstpreset(forms.presets()[0].block)
    foreign = bytes((i * 151 + 7) & 255 for i in range(forms.BLOCK_BYTES))
    bad = {
        "Damaged Cut File": (good[:100], "the first 100 bytes of a preset file"),
        "Damaged Short Block": (forms.vstpreset(forms.presets()[0].block[:200]), "a whole file around 200 bytes of a block"),
        "Foreign Class": (forms.vstpreset(foreign, "0123456789ABCDEF0123456789ABCDEF"), "another class's file and state"),
        "Foreign Block": (forms.vstpreset(foreign), "our class, 564 bytes of another kind"),
        "Empty File": (b"", "an empty file"),
    }
    for name, (data, _) in bad.items():
        with open(os.path.join(folder, name + ".vstpreset"), "wb") as f:
            f.write(data)
    return {name: why for name, (_, why) in bad.items()}


class Setup:
    """Ardour's home under --work, with the edition and its presets installed as a user does."""

    def __init__(self, args):
        self.format = args.format
        self.plugin_type = "ARDOUR.PluginType.LV2" if args.format == "lv2" else "ARDOUR.PluginType.VST3"
        self.ardour = ardour_check.Ardour(args.ardour_libs, args.vst3_bundle, args.work)
        self.home = self.ardour.env["HOME"]
        self.ardour.env.pop("LV2_PATH", None)  # Ardour's own search path: ~/.lv2 among others
        if args.format == "lv2":
            os.makedirs(os.path.join(self.home, ".lv2"))
            os.symlink(os.path.abspath(args.lv2_bundle), os.path.join(self.home, ".lv2", "grizzlewick.lv2"))
        else:
            self.preset_folder = os.path.join(self.home, ".vst3", "presets", forms.VST3_FOLDER)
            shutil.copytree(os.path.join(args.vst3_presets, forms.VST3_FOLDER), self.preset_folder)

    def add_bad_presets(self):
        return lv2_bad_presets(self.home) if self.format == "lv2" else vst3_bad_presets(self.preset_folder)

    def block(self, session, snapshot):
        """The plug-in's block in a snapshot Ardour saved; b"" if there is none."""
        root = ET.parse(os.path.join(session, snapshot + ".ardour")).getroot()
        for proc in root.iter("Processor"):
            if proc.get("type") == "vst3" and self.format == "vst3":
                chunk = proc.find("vst3/chunk")
                try:
                    return forms.read_vstpreset(base64.b64decode(chunk.text))[1].get("Comp", b"")
                except (ValueError, TypeError, AttributeError):
                    return b""
            if proc.get("type") == "lv2" and self.format == "lv2":
                node = proc.find("lv2")
                state = os.path.join(session, "plugins", proc.get("id"), node.get("state-dir", ""), "state.ttl")
                return forms.lv2_block(forms.lv2_preset(state)) or b"" if os.path.isfile(state) else b""
        return b""


def lua_insert(setup, preset):
    """Lua that inserts the plug-in with a preset chosen by name on the track `t`, as `p`, `pi`."""
    return f"""
local p = ARDOUR.LuaAPI.new_plugin(Session, "Grizzlewick", {setup.plugin_type}, "{preset}")
assert(not p:isnil(), "Ardour does not know the plug-in")
local pi = p:to_insert():plugin(0)
print("chosen|{preset}|" .. pi:last_preset().label)
assert(t:add_processor_by_index(p, 0, nil, true) == 0)
ARDOUR.LuaAPI.usleep(200000)
"""


LUA_TRACK = 'local t = Session:route_by_name("In"):to_track()\nassert(not t:isnil())\n'


def export_each(setup, session, presets, work):
    """Each preset chosen by name, exported; the names Ardour lists; {name: render}."""
    body = ""
    for p in presets:
        body += lua_insert(setup, p.name) + ardour_check.lua_export(os.path.join(work, "renders", p.stem))
        body += "assert(t:remove_processor(p, nil, true) == 0)\n"
    body += lua_insert(setup, presets[0].name)
    body += 'for r in pi:get_info():get_presets(false):iter() do print("listed|" .. r.label) end\n'
    r = setup.ardour.script("presets.lua", ardour_check.lua_header() + f'assert(load_session("{session}", "session"))\n' +
                            LUA_TRACK + body + "close_session()\n")
    if r is None or r.returncode != 0:
        raise ardour_check.Failed("the session with each preset did not run")
    lines = r.stdout.splitlines()
    chosen = dict(line.split("|")[1:] for line in lines if line.startswith("chosen|"))
    listed = [line.split("|", 1)[1] for line in lines if line.startswith("listed|")]
    renders = {}
    for p in presets:
        found = glob.glob(os.path.join(work, "renders", p.stem, "*.wav"))
        renders[p.name] = found[0] if len(found) == 1 and chosen.get(p.name) == p.name else None
    return chosen, listed, renders


def check_presets(setup, args, session, source, failures):
    presets = forms.presets()
    chosen, listed, renders = export_each(setup, session, presets, args.work)
    names = [p.name for p in presets]
    if sorted(listed) != sorted(names):
        failures.append(f"Ardour lists the presets {listed}, expected {names}")
    else:
        print(f"ok   Ardour lists the six presets: {', '.join(listed)}")
    for p in presets:
        if chosen.get(p.name) != p.name:
            failures.append(f"{p.name}: Ardour's last preset after choosing it is {chosen.get(p.name)!r}")
            continue
        reference = os.path.join(args.work, f"reference-{p.stem}.wav")
        r = ardour_check.run([args.host, "render", args.so, source, reference, "--state", os.path.join(args.fxp, p.file)],
                             setup.ardour.env)
        if r is None or r.returncode != 0:
            failures.append(f"grizzlewick-host did not render {p.file}")
            continue
        text = ardour_check.compare(f"{p.name} ({setup.format})", wavfile.read(renders[p.name]), wavfile.read(reference))
        if text:
            failures.append(text)


def check_bad_presets(setup, args, session, source, failures):
    """Each bad preset loaded over HELD: refused or ignored, HELD's block stays."""
    bad = setup.add_bad_presets()
    held = next(p for p in forms.presets() if p.name == HELD)
    body = lua_insert(setup, HELD)
    for k, name in enumerate(bad):
        # Each from the held preset afresh, so that each snapshot shows what that file did.
        body += f"""
assert(pi:load_preset(pi:preset_by_label("{HELD}")))
local r = pi:preset_by_label("{name}")
if r then print("bad|{name}|listed|" .. tostring(pi:load_preset(r))) else print("bad|{name}|not listed") end
Session:save_state("after-{k}", false, false, false, false, false)
"""
    body += ardour_check.lua_export(os.path.join(args.work, "renders", "after-bad"))
    r = setup.ardour.script("bad.lua", ardour_check.lua_header() + f'assert(load_session("{session}", "session"))\n' +
                            LUA_TRACK + body + "close_session()\n")
    if r is None or r.returncode != 0:
        failures.append("Ardour did not survive the bad presets")
        return
    said = {line.split("|")[1]: line.split("|", 2)[2] for line in r.stdout.splitlines() if line.startswith("bad|")}
    for k, (name, why) in enumerate(bad.items()):
        block = setup.block(session, f"after-{k}")
        print(f"{name} ({why}): Ardour says {said.get(name)!r}; the state afterwards is "
              + (f"the block of {HELD}" if block == held.block else f"{len(block)} other bytes"))
        if block != held.block:
            failures.append(f"{name} ({why}): the state after it is no longer the block of {HELD}")
    found = glob.glob(os.path.join(args.work, "renders", "after-bad", "*.wav"))
    reference = os.path.join(args.work, f"reference-{held.stem}.wav")
    if len(found) != 1 or not os.path.isfile(reference):
        failures.append("no render after the bad presets")
        return
    text = ardour_check.compare(f"{HELD} after the bad presets", wavfile.read(found[0]), wavfile.read(reference))
    if text:
        failures.append(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--format", choices=["lv2", "vst3"], required=True)
    for option in ("--lv2-bundle", "--vst3-bundle", "--vst3-presets", "--ardour-libs", "--host", "--so", "--fxp",
                   "--generator", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    args.work = os.path.abspath(args.work)
    setup = Setup(args)
    missing = setup.ardour.missing()
    if missing:
        print(f"SKIP: {missing} is not installed")
        return ardour_check.SKIP
    if setup.format == "vst3":
        r = setup.ardour.scan()
        if r is None or r.returncode != 0:
            return report(["Ardour's VST 3 scanner fails"])
    ardour_check.write_export_preset(setup.ardour, os.path.join(args.work, "renders"))
    session = os.path.join(args.work, "session")
    failures = []
    try:
        recorded = ardour_check.record_session(setup.ardour, session, with_plugin=False)
        source = ardour_check.write_input(setup.ardour, args.generator, recorded)
        check_presets(setup, args, session, source, failures)
        check_bad_presets(setup, args, session, source, failures)
    except ardour_check.Failed as e:
        failures.append(str(e))
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
