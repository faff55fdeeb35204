#!/usr/bin/python3
"""Every form of the factory presets holds exactly the block presets/make_presets.py defines:

    forms_check.py --committed presets/ --built BUILD/presets --lv2 DIST/grizzlewick.lv2
                   --vst3 DIST/presets/vst3

- the committed program files (.fxp) and the ones the build made, byte for byte the same;
- the LV2 bundle: its manifest lists exactly the six presets, each a pset:Preset for the plug-in
  with its own file; each file gives the preset's label, every control port's value as the
  block holds it, and the block itself as the state property; nothing else in its folder;
- the VST 3 preset files: exactly one <name>.vstpreset each under Ostrolume/Grizzlewick, of
  this class, whose 'Comp' chunk is the block and whose 'Cont' chunk is empty.
Prints one line per check; exits 1 if any failed.
"""

import argparse
import os
import struct
import sys

import preset_forms as forms

failures = 0


def check(ok, what):
    global failures
    print(("ok    " if ok else "FAIL  ") + what)
    failures += 0 if ok else 1
    return ok


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        return e


def check_fxp(args, p):
    committed, built = read(os.path.join(args.committed, p.file)), read(os.path.join(args.built, p.file))
    if not check(isinstance(committed, bytes) and isinstance(built, bytes), f"{p.file}: committed and built"):
        return
    check(forms.fxp_chunk(committed) == p.block, f"{p.file}: the committed program holds the block")
    check(built == committed, f"{p.file}: the build made the committed file, byte for byte")


def check_lv2(args, presets):
    try:
        listed = forms.lv2_manifest_presets(args.lv2)
    except ValueError as e:
        check(False, str(e))
        return
    check(set(listed) == {p.uri for p in presets},
          f"the manifest lists exactly the six presets ({len(listed)}: {', '.join(sorted(listed))})")
    files = sorted(os.listdir(os.path.join(args.lv2, "presets")))
    check(files == sorted(p.stem + ".ttl" for p in presets), f"the bundle's presets/ holds their six files: {files}")
    for p in presets:
        types, applies, path = listed.get(p.uri, (set(), set(), None))
        check(applies == {"<" + forms.PLUGIN_URI + ">"} and path and os.path.normpath(path) == os.path.normpath(os.path.join(args.lv2, "presets", p.stem + ".ttl")),
              f"{p.uri}: listed for the plug-in, with its file")
        if not path or not os.path.isfile(path):
            continue
        try:
            preset = forms.lv2_preset(path, p.uri)
        except ValueError as e:
            check(False, str(e))
            continue
        check(preset["labels"] == [p.name] and "<" + forms.PSET + "Preset>" in preset["types"] and
              preset["applies"] == {"<" + forms.PLUGIN_URI + ">"}, f"{p.stem}: a preset of the plug-in labelled {p.name!r}")
        wrong = {s: v for s, v in preset["ports"].items()
                 if s not in forms.PORT_WORDS or v is None or struct.pack("<f", v) != struct.pack("<f", p.word(forms.PORT_WORDS[s]))}
        check(set(preset["ports"]) == set(forms.PORT_WORDS) and not wrong,
              f"{p.stem}: every control port's value is the block's" + (f" (not: {wrong})" if wrong else ""))
        check(list(preset["state"]) == [forms.STATE_URI] and forms.lv2_block(preset) == p.block,
              f"{p.stem}: the state property holds the block ({forms.BLOCK_BYTES} bytes)")


def check_vst3(args, presets):
    folder = os.path.join(args.vst3, forms.VST3_FOLDER)
    found = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check(found == sorted(p.vst3_file for p in presets), f"{folder} holds one file a preset: {found}")
    for p in presets:
        data = read(os.path.join(folder, p.vst3_file))
        if not isinstance(data, bytes):
            continue
        try:
            class_id, chunks = forms.read_vstpreset(data)
        except ValueError as e:
            check(False, f"{p.vst3_file}: {e}")
            continue
        check(class_id == forms.CLASS_UID, f"{p.vst3_file}: of the class {class_id}")
        check(sorted(chunks) == ["Comp", "Cont"] and chunks["Comp"] == p.block and chunks["Cont"] == b"",
              f"{p.vst3_file}: 'Comp' holds the block, 'Cont' is empty")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--committed", "--built", "--lv2", "--vst3"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    presets = forms.presets()
    check([p.name for p in presets] == ["Expander", "Linear", "Hard Gate", "Bit Crush", "Fold Back", "Band Filters"],
          "the generator defines the six factory presets")
    for p in presets:
        check(len(p.block) == forms.BLOCK_BYTES, f"{p.name}: a block of {forms.BLOCK_BYTES} bytes")
        check_fxp(args, p)
    check_lv2(args, presets)
    check_vst3(args, presets)
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
