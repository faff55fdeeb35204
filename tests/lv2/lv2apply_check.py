#!/usr/bin/python3
"""lv2apply (lilv's own host) renders a generated loop through the bundle; grizzlewick-host
renders it through the VST 2.4 module with the same values. Every sample must be the same.
Control values go to lv2apply by port symbol and to grizzlewick-host by the port's name, which
must be the parameter's name. With --root, the lv2apply of the Debian 11 system in that root
renders (tests/support/debian11_root.py), the rest runs here. With --fxp, our lilv host renders
instead of lv2apply, with the preset's state restored through lilv (or, with --preset, the
bundle's own preset of that URI, found as hosts find it), and grizzlewick-host loads the
program file.

    lv2apply_check.py --bundle B --host grizzlewick-host --module Grizzlewick.so
                      --generator make_demo_loop.py --work DIR [--rate HZ] [--set SYMBOL=VALUE]...
                      [--root DEBIAN11_ROOT]
                      [--fxp PRESET.fxp --lilv-host lv2_lilv_host [--preset URI]  (no --set)]
                      [--tools DIR] [--runner PROGRAM]

--tools takes lilv's tools from DIR (the ARM ones, unpacked by setup.sh) instead of the PATH,
and --runner runs them and the lilv host under PROGRAM (qemu-aarch64); missing ones then fail
the check rather than skip it.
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
    parser.add_argument("--fxp")
    parser.add_argument("--lilv-host")
    parser.add_argument("--preset")
    parser.add_argument("--tools")
    parser.add_argument("--runner")
    args = parser.parse_args()
    if args.fxp and (args.set or not args.lilv_host):
        parser.error("--fxp takes --lilv-host and no --set")
    runner = [args.runner] if args.runner else []
    if args.tools:
        missing = [p for p in ("lv2apply", "lv2info") if not os.access(os.path.join(args.tools, p), os.X_OK)]
        if missing:
            print(f"FAIL: no {' or '.join(missing)} in {args.tools} (scripts/setup.sh unpacks them)")
            return 1
        tool = lambda name: runner + [os.path.join(args.tools, name)]  # noqa: E731
    else:
        lv2tools.need("lv2info", *([] if args.root or args.fxp else ["lv2apply"]))
        tool = lambda name: runner + [name]  # noqa: E731
    os.makedirs(args.work, exist_ok=True)
    env = lv2tools.lv2_env(args.work, args.bundle)

    status, info = lv2tools.run(tool("lv2info") + [lv2tools.PLUGIN_URI], env=env)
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
    if args.fxp:
        state = ["--preset", args.preset] if args.preset else ["--fxp", args.fxp]
        apply_cmd = runner + [args.lilv_host, "render", source, lv2_out] + state
        host_cmd += ["--state", args.fxp]
    else:
        apply_cmd = tool("lv2apply") + ["-i", source, "-o", lv2_out] + controls + [lv2tools.PLUGIN_URI]
    print("$ " + " ".join(apply_cmd) + (f"   # in {args.root}" if args.root else ""))
    if args.root:
        status, out = lv2apply_in_root(args.root, args.bundle, source, lv2_out, controls + [lv2tools.PLUGIN_URI])
    else:
        status, out = lv2tools.run(apply_cmd, env=env)
    if status != 0:
        print(out)
        print(f"FAIL: {os.path.basename(apply_cmd[len(runner)])} exits with {status}")
        return 1
    print("$ " + " ".join(f"'{a}'" if " " in a else a for a in host_cmd))
    status, out = lv2tools.run(host_cmd)
    print(out.strip())
    if status != 0:
        return 1
    what = "the lilv host" if args.fxp else "lv2apply"
    return 0 if lv2tools.compare_renders(lv2_out, vst_out, f"{what} against grizzlewick-host") else 1


if __name__ == "__main__":
    sys.exit(main())
