#!/usr/bin/python3
"""A state saved by the CLAP edition goes through the LV2 edition and back: lilv restores it into
a running LV2 instance, saves that instance's state and restores it into a new one (the same
block and controls, lv2_lilv_host checks), and the block the LV2 edition then holds loads into
the CLAP edition unchanged and is the one the CLAP edition saved.

    lv2_state_check.py --clap-check clap_check --module Grizzlewick.clap --clap-state clap.fxp
                       --bundle grizzlewick.lv2 --lilv-host lv2_lilv_host --work DIR
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lv2"))
import lv2tools  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    for option in ("--clap-check", "--module", "--clap-state", "--bundle", "--lilv-host", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    env = lv2tools.lv2_env(args.work, args.bundle)
    steps = [
        ([args.lilv_host, "roundtrip", args.work, "--fxp", args.clap_state], env),
        ([args.clap_check, args.module, "state-file", os.path.join(args.work, "saved.fxp"), "--expect",
          args.clap_state], None),
    ]
    for cmd, with_env in steps:
        print("$ " + " ".join(cmd))
        status, out = lv2tools.run(cmd, env=with_env)
        print(out.rstrip())
        if status != 0:
            print(f"FAIL: {os.path.basename(cmd[0])} {cmd[1] if len(cmd) > 1 else ''} (status {status})")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
