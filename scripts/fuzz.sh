#!/usr/bin/env bash
# Fuzzes the saved-state reader with libFuzzer for a fixed time.
# Usage: scripts/fuzz.sh [SECONDS]   (default 600)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIZZLEWICK_FUZZ=ON -DGRIZZLEWICK_TESTS=OFF -DGRIZZLEWICK_WINDOWS_MODULES=OFF \
  -DGRIZZLEWICK_SANITIZE=address,undefined -DGRIZZLEWICK_DIST_DIR="$build/dist" >/dev/null
cmake --build "$build" -j"$(nproc)" --target set_chunk_fuzz
corpus="$build/corpus"
mkdir -p "$corpus"
# Seeds: the default block at each version the reader knows, whole and cut short.
python3 - "$corpus" <<'PY'
import struct, sys
defaults = [0.5, 0.5, 0.5, 0.0, 1.0, 0.0, 0.0]
table = [128 - i for i in range(128)]
tail = [1.0, 0.0, 0.0, 0.5, 0.5]
for version in (1.05, 1.02, 1.005, 2.0):
    block = struct.pack('<8f', version, *defaults) + struct.pack('<128i', *table) + struct.pack('<5f', *tail)
    for cut in (len(block), 548, 544, 100, 3):
        open(f"{sys.argv[1]}/seed-{version}-{cut}", 'wb').write(block[:cut])
PY
"$build/tests/fuzz/set_chunk_fuzz" -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 \
  "$corpus" 2>&1 | tail -25
