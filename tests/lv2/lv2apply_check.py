#!/usr/bin/python3
"""lv2apply (lilv's own host) renders a generated loop through the bundle; grizzlewick-host
renders it through the VST 2.4 module with the same values. Every sample must be the same.
Control values go to lv2apply by port symbol and to grizzlewick-host by the port's name, which
must be the parameter's name.

    lv2apply_check.py --bundle B --host grizzlewick-host --module Grizzlewick.so
                      --generator make_demo_loop.py --work DIR [--rate HZ] [--set SYMBOL=VALUE]...
"""

import argparse
import os
import sys

import lv2tools


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bundle", "--host", "--module", "--generator", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--rate", type=int, default=44100)
    parser.add_argument("--seconds", type=float, default=1.0)
    parser.add_argument("--set", action="append", default=[])
    args = parser.parse_args()
    lv2tools.need("lv2apply", "lv2info")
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
    apply_cmd = ["lv2apply", "-i", source, "-o", lv2_out]
    host_cmd = [args.host, "render", args.module, source, vst_out]
    for setting in args.set:
        symbol, _, value = setting.partition("=")
        if symbol not in names:
            print(f"FAIL: no control port {symbol}")
            return 1
        apply_cmd += ["-c", symbol, value]
        host_cmd += ["--set", f"{names[symbol]}={value}"]
    apply_cmd.append(lv2tools.PLUGIN_URI)
    print("$ " + " ".join(apply_cmd))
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
