#!/usr/bin/env bash
# The 32-bit Windows build must compute with SSE2, never x87: x87 keeps 80-bit intermediates
# and would give other bits than the 64-bit builds. Loads and stores of st(0) remain (the
# 32-bit convention returns floats there); any x87 arithmetic in our code is a failure.
set -euo pipefail
dir=$1
libs=$(find "$dir" -name 'libgrz_*.a' | sort)
[ -n "$libs" ] || { echo "FAIL: no libraries under $dir"; echo "check_sse_only: 0 passed, 1 failed"; exit 1; }
bad=$(for lib in $libs; do i686-w64-mingw32-objdump -d "$lib"; done |
  grep -E $'\t(fadd|faddp|fiadd|fsub|fsubr|fsubp|fsubrp|fisub|fmul|fmulp|fimul|fdiv|fdivr|fdivp|fdivrp|fidiv|fsqrt|fsin|fcos|fsincos|fptan|fpatan|fyl2x|fyl2xp1|f2xm1|fscale|fprem|fprem1|frndint)\\b' || true)
if [ -n "$bad" ]; then
  echo "FAIL: x87 arithmetic in our code:"
  echo "$bad" | head -20
  echo "check_sse_only: 0 passed, 1 failed"
  exit 1
fi
echo "checked: $(echo $libs | wc -w) libraries"
echo "check_sse_only: 1 passed, 0 failed"
