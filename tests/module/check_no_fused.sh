#!/usr/bin/env bash
# The aarch64 build must not fuse a multiplication and an addition into one instruction: a fused
# multiply-add rounds once where the effect rounds twice, and gives other bits than x86 (GCC
# fuses by default on aarch64; cmake/Flags.cmake passes -ffp-contract=off). Any fused
# instruction in our code is a failure.
# Usage: check_no_fused.sh CROSS_BUILD_DIR
set -euo pipefail
dir=$1
libs=$(find "$dir" -name 'libgrz_*.a' | sort)
[ -n "$libs" ] || { echo "FAIL: no libraries under $dir"; echo "check_no_fused: 0 passed, 1 failed"; exit 1; }
bad=$(for lib in $libs; do aarch64-linux-gnu-objdump -d "$lib"; done |
  grep -E $'\t(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\\b' || true)
if [ -n "$bad" ]; then
  echo "FAIL: fused multiply-adds in our code:"
  echo "$bad" | head -20
  echo "check_no_fused: 0 passed, 1 failed"
  exit 1
fi
echo "checked: $(echo $libs | wc -w) libraries"
echo "check_no_fused: 1 passed, 0 failed"
