#!/usr/bin/python3
"""Every Linux binary we ship loads on glibc BASELINE or later: none needs a glibc symbol version
newer than that. Reads every ELF file under DIST (so a new module is covered the day it lands)
with readelf: the version of each symbol it takes from glibc, and the versions it requires of
each library. Prints each binary's newest version; a failure names the symbol and its version.

    check_glibc_versions.py DIST BASELINE      e.g. check_glibc_versions.py dist 2.28
"""

import os
import re
import subprocess
import sys

SYMBOL = re.compile(r"\s(\S+)@(GLIBC_[0-9.]+)(?:\s|$)")
NEEDED_VERSION = re.compile(r"Name:\s+(GLIBC_[0-9.]+)\s")


def version_key(version):
    return tuple(int(part) for part in version[len("GLIBC_"):].split("."))


def elf_files(dist):
    for folder, _, names in os.walk(dist):
        for name in sorted(names):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        yield path


def readelf(*args):
    r = subprocess.run(["readelf", "--wide", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip() or f"readelf {' '.join(args)} failed")
    return r.stdout


def glibc_needs(path):
    """(symbol, version) of every undefined dynamic symbol bound to a glibc version, and every
    glibc version the binary requires (symbol None where no symbol names it)."""
    needs = []
    for line in readelf("--dyn-syms", path).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[6] == "UND":
            m = SYMBOL.search(" " + fields[7] + " ")
            if m:
                needs.append((m.group(1), m.group(2)))
    named = {version for _, version in needs}
    for version in NEEDED_VERSION.findall(readelf("--version-info", path)):
        if version not in named:
            needs.append((None, version))
    return needs


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    dist, baseline = sys.argv[1], "GLIBC_" + sys.argv[2]
    binaries = list(elf_files(dist))
    if not binaries:
        print(f"FAIL: no ELF binary under {dist}")
        print("0 passed, 1 failed")
        return 1
    passed = failed = 0
    for path in binaries:
        name = os.path.relpath(path, dist)
        needs = glibc_needs(path)
        if not needs:
            print(f"FAIL: {name} names no glibc version at all: not a binary that links glibc?")
            failed += 1
            continue
        newest = max((version for _, version in needs), key=version_key)
        too_new = sorted((n for n in needs if version_key(n[1]) > version_key(baseline)),
                         key=lambda n: (version_key(n[1]), n[0] or ""))
        for symbol, version in too_new:
            what = f"{symbol}@{version}" if symbol else f"version {version} (named by no symbol)"
            print(f"FAIL: {name} needs {what}, newer than {baseline}")
        if too_new:
            failed += 1
        else:
            passed += 1
            print(f"ok   {name}: newest glibc version needed {newest}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
