#!/usr/bin/env bash
# Checks that a module keeps within its size budget, so that code the effect never runs (the
# runtime's demangler, its string and exception classes, a decoder built for speed) cannot
# creep back into the product unnoticed (the formatted-output engine among them). Usage: check_size.sh MODULE MAX_BYTES
set -euo pipefail
module=$1
budget=$2
[ -f "$module" ] || { echo "FAIL: no module at $module"; echo "check_size: 0 passed, 1 failed"; exit 1; }
size=$(stat -c %s "$module")
echo "$module: $size bytes (budget $budget)"
if [ "$size" -gt "$budget" ]; then
  echo "FAIL: over budget by $((size - budget)) bytes"
  echo "check_size: 0 passed, 1 failed"
  exit 1
fi
echo "check_size: 1 passed, 0 failed"
