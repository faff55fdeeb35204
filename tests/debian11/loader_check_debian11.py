#!/usr/bin/python3
"""The VST 2.4 module and the VST 3 bundle in Debian 11 (glibc 2.31): loader_check, built inside
the root by Debian 11's own compiler from our sources, loads both, checks the golden digest,
saves and restores a state and has an exception thrown and caught inside each module.

    loader_check_debian11.py --root ROOT --source DIR --folder REL... --compile REL...
                             --vst2 MODULE --bundle BUNDLE --golden HEX

The folders (relative to the source tree DIR) are copied in with their sources and headers;
the files named by --compile are compiled.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian11_root import Debian11Root  # noqa: E402

# The project's own flags that matter for the loader's input: no contraction, no fast maths.
COMPILE = ["g++", "-std=c++17", "-O2", "-Wall", "-Wextra", "-ffp-contract=off", "-fno-fast-math", "-I", "src"]


def not_source(folder, names):
    """What copytree leaves out: everything but C++ sources, headers and folders."""
    return [n for n in names if not n.endswith((".cpp", ".h")) and not os.path.isdir(os.path.join(folder, n))]


def main():
    parser = argparse.ArgumentParser()
    for option in ("--root", "--source", "--vst2", "--bundle", "--golden"):
        parser.add_argument(option, required=True)
    parser.add_argument("--folder", action="append", required=True)
    parser.add_argument("--compile", action="append", required=True)
    args = parser.parse_args()
    with Debian11Root(args.root) as system:
        print(system.describe())
        for folder in args.folder:
            shutil.copytree(os.path.join(args.source, folder), system.path(os.path.join("src", folder)),
                            ignore=not_source)
        shutil.copy(args.vst2, system.path("Grizzlewick.so"))
        shutil.copytree(args.bundle, system.path(os.path.basename(args.bundle.rstrip("/"))))

        sources = [os.path.join("src", name) for name in args.compile]
        _, version = system.run(["g++", "--version"])
        print("$ " + " ".join(COMPILE + sources) + "   # " + version.splitlines()[0])
        status, output = system.run(COMPILE + sources + ["-o", "loader_check", "-ldl"])
        if output.strip():
            print(output.rstrip())
        if status != 0:
            print(f"FAIL: Debian 11's compiler does not build the loader (exit {status})")
            return 1
        if "warning:" in output:
            print("FAIL: Debian 11's compiler warns")
            return 1
        bundle = os.path.basename(args.bundle.rstrip("/"))
        status, output = system.run(["./loader_check", system.inside("Grizzlewick.so"), system.inside(bundle),
                                     args.golden])
        print(output.rstrip())
        if status != 0:
            print(f"FAIL: loader_check exits with {status}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
