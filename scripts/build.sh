#!/usr/bin/env bash
# Builds every module and bundle into dist/ (and the tests and tools) in build/.
# Usage: scripts/build.sh [extra cmake -D options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$root/build" -j"$jobs"
echo "modules:"
ls -l "$root/dist/"Grizzlewick* "$root/dist/grizzlewick.lv2"
