#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer (AddressSanitizer and UBSan on), each for
# a fixed time: the effect's saved-state reader (set_chunk_fuzz) and the host's preset file
# reader (fxp_read_fuzz).
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]   (default 600 seconds for each target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(set_chunk_fuzz fxp_read_fuzz)
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIZZLEWICK_FUZZ=ON -DGRIZZLEWICK_TESTS=OFF -DGRIZZLEWICK_WINDOWS_MODULES=OFF \
  -DGRIZZLEWICK_SANITIZE=address,undefined -DGRIZZLEWICK_DIST_DIR="$build/dist" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# Seeds, whole and cut short.
seed_set_chunk() {  # the default state block at each version the reader knows
  python3 - "$1" <<'PY'
import struct, sys
defaults = [0.5, 0.5, 0.5, 0.0, 1.0, 0.0, 0.0]
table = [128 - i for i in range(128)]
tail = [1.0, 0.0, 0.0, 0.5, 0.5]
for version in (1.05, 1.02, 1.005, 2.0):
    block = struct.pack('<8f', version, *defaults) + struct.pack('<128i', *table) + struct.pack('<5f', *tail)
    for cut in (len(block), 548, 544, 100, 3):
        open(f"{sys.argv[1]}/seed-{version}-{cut}", 'wb').write(block[:cut])
PY
}
seed_fxp_read() {  # every kind of preset file, and the factory presets
  python3 - "$1" "$root/presets" <<'PY'
import glob, os, struct, sys
out, presets = sys.argv[1], sys.argv[2]
def header(magic, count, rest):
    body = magic + struct.pack('>iiii', 1, 0x5178546D, 1000, count) + rest
    return b'CcnK' + struct.pack('>i', len(body)) + body
name = b'Seed'.ljust(28, b'\0')
files = {
    'opaque-program': header(b'FPCh', 9, name + struct.pack('>i', 5) + b'chunk'),
    'opaque-program-empty': header(b'FPCh', 9, name + struct.pack('>i', 0)),
    'param-program': header(b'FxCk', 3, name + struct.pack('>3f', 0.5, 1.0, -0.0)),
    'param-program-none': header(b'FxCk', 0, name),
    'opaque-bank': header(b'FBCh', 2, struct.pack('>i', 1) + bytes(124) + struct.pack('>i', 4) + b'bank'),
    'param-bank': header(b'FxBk', 1, struct.pack('>i', 0) + bytes(124) + name + struct.pack('>f', 0.5)),
}
for path in sorted(glob.glob(os.path.join(presets, '*.fxp'))):
    files['preset-' + os.path.basename(path)] = open(path, 'rb').read()
for key, data in files.items():
    for cut in sorted({len(data), len(data) - 1, len(data) // 2, 60, 59, 56, 28, 12, 11, 4, 0}):
        if cut <= len(data):
            open(f"{out}/{key}-{cut}", 'wb').write(data[:cut])
PY
}

for target in "${targets[@]}"; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  "seed_${target%_fuzz}" "$corpus"
  echo "== $target, $seconds s"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    "$corpus" 2>&1 | tail -25
done
