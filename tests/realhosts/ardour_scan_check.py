#!/usr/bin/python3
"""Ardour's VST scanner indexes the Linux module as Ardour does before it loads a plug-in; the
index it writes must hold the module's identity.

    ardour_scan_check.py --scanner ardour-vst-scanner --libs DIR --host grizzlewick-host
        --module Grizzlewick.so --work DIR

The scanner writes its index to $XDG_CACHE_HOME/ardour<N>/vst/<hash>-x64.v2i (an XML file);
HOME and the XDG folders point into --work so that nothing outside it is touched. Whether the
index must say "has editor" follows the module's own flags, read with grizzlewick-host info.

Exit status: 0 as expected, 1 not, 77 the scanner is not installed (the test is skipped).
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

from hostenv import own_home, report

SKIP = 77
HAS_EDITOR = 0x1        # effFlagsHasEditor
UNIQUE_ID = 0x5178546D  # 'QxTm'


def check_index(cache_home, module, expect_editor, flags, failures):
    """The one index file the scanner wrote: one VST2Info entry with the module's identity."""
    caches = glob.glob(os.path.join(cache_home, "ardour*", "vst", "*.v2i"))
    if len(caches) != 1:
        failures.append(f"expected one index file under {cache_home}, found {len(caches)}")
    else:
        print(f"index file: {caches[0]}")
        root = ET.parse(caches[0]).getroot()
        entries = root.findall("VST2Info")
        expected = {
            "id": str(UNIQUE_ID), "name": "Grizzlewick", "creator": "Ostrolume", "category": "Effect",
            "n_inputs": "2", "n_outputs": "2", "is_instrument": "0", "can_process_replace": "1",
            "has_editor": expect_editor,
        }
        if root.tag != "VST2Cache" or root.get("binary") != module:
            failures.append(f"the index is not a VST2Cache for {module}")
        if len(entries) != 1:
            failures.append(f"expected one VST2Info entry, found {len(entries)}")
        else:
            for key, want in expected.items():
                got = entries[0].get(key)
                if got != want:
                    failures.append(f"{key} is {got!r}, expected {want!r}")
            print(f"checked {', '.join(f'{k}={v}' for k, v in expected.items())} "
                  f"(module flags 0x{flags})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scanner", required=True)
    parser.add_argument("--libs", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not os.access(args.scanner, os.X_OK):
        print(f"SKIP: {args.scanner} is not installed")
        return SKIP

    module = os.path.abspath(args.module)
    info = subprocess.run([args.host, "info", module], stdout=subprocess.PIPE, text=True)
    flags = re.search(r"^flags\s+0x([0-9A-Fa-f]+)", info.stdout, re.M)
    if info.returncode != 0 or not flags:
        print(f"FAIL: grizzlewick-host info gave no flags:\n{info.stdout}")
        return 1
    expect_editor = "1" if int(flags.group(1), 16) & HAS_EDITOR else "0"

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    env = own_home(os.path.join(work, "home"), LD_LIBRARY_PATH=args.libs)
    cmd = [args.scanner, "-f", "-v", module]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env, timeout=120)
    print("$ " + " ".join(cmd))
    print(r.stdout.rstrip())
    failures = []
    if r.returncode != 0:
        failures.append(f"the scanner exits with {r.returncode}")
    if "Found Plugin:" not in r.stdout or "Grizzlewick" not in r.stdout:
        failures.append("the scanner reports no plug-in named Grizzlewick")

    check_index(env["XDG_CACHE_HOME"], module, expect_editor, flags.group(1), failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
