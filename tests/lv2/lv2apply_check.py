#!/usr/bin/python3
"""lv2apply (lilv's own host) renders a generated loop through the bundle; grizzlewick-host
renders it through the VST 2.4 module with the same values. Every sample must be the same.
Control values go to lv2apply by port symbol and to grizzlewick-host by the port's name, which
must be the parameter's name. With --root, the lv2apply of the Debian 11 system in that root
renders (tests/support/debian11_root.py), the rest runs here.

    lv2apply_check.py --bundle B --host grizzlewick-host --module Grizzlewick.so
                      --generator make_demo_loop.py --work DIR [--rate HZ] [--set SYMBOL=VALUE]...
                      [--root DEBIAN11_ROOT]
"""

import argparse
import os
import shutil
import sys

import lv2tools

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian11_root import Debian11Root  # noqa: E402


def lv2apply_in_root(root, bundle, source, output, arguments):
    """lv2apply inside the root, on copies of the bundle and the input; its output copied back."""
    with Debian11Root(root) as system:
        print(system.describe())
        shutil.copytree(bundle, system.path(os.path.join("lv2", os.path.basename(bundle.rstrip("/")))))
        shutil.copy(source, system.path("in.wav"))
        inside = ["lv2apply", "-i", system.inside("in.wav"), "-o", system.inside("out.wav")] + arguments
        status, out = system.run(inside, env={"LV2_PATH": system.inside("lv2")}, timeout=120)
        if status == 0:
            shutil.copy(system.path("out.wav"), output)
        return status, out


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bundle", "--host", "--module", "--generator", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--rate", type=int, default=44100)
    parser.add_argument("--seconds", type=float, default=1.0)
    parser.add_argument("--set", action="append", default=[])
    parser.add_argument("--root")
    args = parser.parse_args()
    lv2tools.need("lv2info", *([] if args.root else ["lv2apply"]))
    os.makedirs(args.work, exist_ok=True)
    env = lv2tools.lv2_env(args.work, args.bundle)

    status, info = lv2tools.run(["lv2info", lv2tools.PLUGIN_URI], env=env)
    if status != 0:
        print(info)
        return 1
    names = {p["symbol"]: p["name"] for p in lv2tools.lv2info_ports(info) if "ControlPort" in p["types"]}

    source = os.path.join(args.work, "in.wav")
    status, out = lv2tools.run([sys.executable, args.generator, source, "--seconds", str(args.seconds),
                                "--rate", str(args.rate)])
    if status != 0:
        print(out)
        return 1
    lv2_out, vst_out = os.path.join(args.work, "lv2apply.wav"), os.path.join(args.work, "vst.wav")
    controls = []
    host_cmd = [args.host, "render", args.module, source, vst_out]
    for setting in args.set:
        symbol, _, value = setting.partition("=")
        if symbol not in names:
            print(f"FAIL: no control port {symbol}")
            return 1
        controls += ["-c", symbol, value]
        host_cmd += ["--set", f"{names[symbol]}={value}"]
    apply_cmd = ["lv2apply", "-i", source, "-o", lv2_out] + controls + [lv2tools.PLUGIN_URI]
    print("$ " + " ".join(apply_cmd) + (f"   # in {args.root}" if args.root else ""))
    if args.root:
        status, out = lv2apply_in_root(args.root, args.bundle, source, lv2_out, controls + [lv2tools.PLUGIN_URI])
    else:
        status, out = lv2tools.run(apply_cmd, env=env)
    if status != 0:
        print(out)
        print(f"FAIL: lv2apply exits with {status}")
        return 1
    print("$ " + " ".join(f"'{a}'" if " " in a else a for a in host_cmd))
    status, out = lv2tools.run(host_cmd)
    print(out.strip())
    if status != 0:
        return 1
    return 0 if lv2tools.compare_renders(lv2_out, vst_out, "lv2apply against grizzlewick-host") else 1


if __name__ == "__main__":
    sys.exit(main())
